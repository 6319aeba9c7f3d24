// The simulation report as one page a writer opens in a browser: every chart is inline SVG and
// every style inline, so the file can be mailed or kept beside the content and still open.
#include <algorithm>
#include <cstdio>

#include "script/authoring/simulation_report.h"
#include "state/day_manager.h"

namespace {

// The right end of the timeline. Days run from 0 to this number, both included.
constexpr int kLastDay = 304;

// Goes through the text once, so the ampersand of a replacement is not escaped again: "<" gives
// "&lt;", not "&amp;lt;". Both kinds of quote are replaced, so the result fits inside an attribute
// too. The bytes of Hangul in UTF-8 match none of the cases and pass unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// One decimal for coordinates and percentages alike, which keeps the markup short: 100.0 / 3
// becomes "33.3".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// SVG places text by its baseline, not its top, which is why callers add an offset to the top of a
// row. The content is escaped here, so callers pass it raw; the anchor goes in as it is and must
// be an SVG keyword.
std::string Text(double x, double y, const std::string& s, const char* anchor = "start") {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\">" + Escape(s) + "</text>";
}

// A negative width is an error in SVG, so it is raised to 0; the height is taken as given. The
// title becomes a child element, which browsers show as a tooltip, and is left out when empty.
std::string Rect(double x, double y, double w, double h, const char* fill, const std::string& title = "") {
  std::string r = "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(std::max(0.0, w)) + "\" height=\"" +
                  Num(h) + "\" fill=\"" + fill + "\">";
  if (!title.empty()) r += "<title>" + Escape(title) + "</title>";
  return r + "</rect>";
}

// The body is finished markup and must not be escaped again. The view box equals the size, so one
// unit of the drawing is one pixel.
std::string Svg(double w, double h, const std::string& body) {
  return "<svg width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" viewBox=\"0 0 " +
         Num(w) + " " + Num(h) + "\">" + body + "</svg>\n";
}

// Horizontal bars, one per label, scaled to the largest value.
std::string Bars(const std::vector<std::pair<std::string, int>>& rows, int total) {
  const double labelW = 200, barW = 420, rowH = 22;
  // Starting from 1 keeps the divisions below valid when there are no rows or all the counts are
  // 0.
  int max = 1;
  for (const auto& r : rows) max = std::max(max, r.second);
  std::string body;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double y = static_cast<double>(i) * rowH;
    const auto& [label, n] = rows[i];
    // The share is of all runs, not of the counts added up. One run can gain several traits, so
    // the shares of that chart may add up to more than 100%. With no runs the share stays blank.
    const std::string share = total ? Num(100.0 * n / total) + "%" : "";
    body += Text(0, y + 15, label);
    // The largest count fills the 420 units; with a maximum of 60, a count of 30 gets a bar of
    // 210.
    body += Rect(labelW, y + 3, barW * n / max, rowH - 6, "#4f7cac", label + ": " + std::to_string(n));
    body += Text(labelW + barW * n / max + 6, y + 15, std::to_string(n) + " (" + share + ")");
  }
  // The 120 beyond the longest bar leaves room for its count and share, which are written after
  // the bar's end.
  return Svg(labelW + barW + 120, rowH * static_cast<double>(rows.size()) + 4, body);
}

// How many runs got to each episode at the furthest, 0 (none) to the highest seen.
std::string Histogram(const std::string& heroine, const std::vector<int>& furthest) {
  // Takes the last element as the highest, so the list must be sorted in ascending order, as
  // FurthestEpisodes returns it. At least columns 0 to 16 are drawn, so heroines who got no
  // further than 16 have charts of equal width.
  const int top = std::max(16, furthest.empty() ? 0 : furthest.back());
  std::vector<int> counts(static_cast<std::size_t>(top) + 1, 0);
  // Clamping keeps the index inside the counts: a negative episode would be counted under 0.
  for (int e : furthest) ++counts[static_cast<std::size_t>(std::clamp(e, 0, top))];
  // There is at least one count, so max_element has something to point to, and the floor of 1
  // keeps the heights below from dividing by 0.
  const int max = std::max(1, *std::max_element(counts.begin(), counts.end()));
  // The tallest bar rises 120 from the base at 140 and so ends at y = 20, just under the heroine's
  // name.
  const double colW = 18, h = 120, base = 140;
  std::string body = Text(0, 14, heroine);
  for (int e = 0; e <= top; ++e) {
    const double bar = h * counts[static_cast<std::size_t>(e)] / max;
    const double x = static_cast<double>(e) * colW;
    body += Rect(x + 2, base - bar, colW - 4, bar, "#c06c84",
                 "ep" + std::to_string(e) + ": " + std::to_string(counts[static_cast<std::size_t>(e)]) + " runs");
    // Only even episodes are labelled, since the columns are 18 wide and the numbers would crowd.
    if (e % 2 == 0) body += Text(x + colW / 2, base + 14, std::to_string(e), "middle");
  }
  return Svg(colW * (top + 1), base + 20, body);
}

// One stat over the months: the band from p10 to p90 and the median line.
std::string MonthChart(const std::string& key, const std::map<int, std::map<std::string, std::vector<int>>>& months) {
  const double w = 260, h = 110, left = 34, top = 18;
  // The scale starts as 0 to 1 and can only widen. Zero is therefore on each chart, and hi - lo is
  // at least 1, which Y divides by.
  int lo = 0, hi = 1;
  for (const auto& [m, byStat] : months) {
    // at() throws for a key it does not hold. MonthStats fills in each of the reader's keys for
    // each month it returns, so keys from that list are found.
    const auto& v = byStat.at(key);
    if (v.empty()) continue;
    // The values are sorted, so the first and last are the extremes. The scale covers them in
    // full, though the band stops at the 10th and 90th percentiles.
    lo = std::min(lo, v.front());
    hi = std::max(hi, v.back());
  }
  // Month 3 falls on the left edge at 34 and month 12 at 252, nine steps of equal width whatever
  // the length of the month.
  auto X = [&](int month) { return left + (w - left - 8) * (month - 3) / 9.0; };
  // SVG counts y downwards, so the value is subtracted: hi lands at 18 and lo at 128.
  auto Y = [&](int v) { return top + h - h * (v - lo) / static_cast<double>(hi - lo); };
  std::string band, upper, lower, median;
  for (const auto& [m, byStat] : months) {
    const auto& v = byStat.at(key);
    upper += Num(X(m)) + "," + Num(Y(SimulationReport::Percentile(v, 90))) + " ";
    median += Num(X(m)) + "," + Num(Y(SimulationReport::Percentile(v, 50))) + " ";
  }
  // The lower edge is collected from the last month back to the first. Joined to the upper edge it
  // makes one outline, right along p90 and back along p10; in forward order the polygon would
  // cross itself.
  for (auto it = months.rbegin(); it != months.rend(); ++it)
    lower += Num(X(it->first)) + "," + Num(Y(SimulationReport::Percentile(it->second.at(key), 10))) + " ";
  std::string body = Text(0, 12, key);
  body += Text(left - 4, top + 4, std::to_string(hi), "end") + Text(left - 4, top + h, std::to_string(lo), "end");
  // The band is written before the median because SVG paints in order, and the line has to lie on
  // top.
  body += "<polygon points=\"" + upper + lower + "\" fill=\"#9ecae1\" opacity=\"0.6\"/>";
  body += "<polyline points=\"" + median + "\" fill=\"none\" stroke=\"#08519c\" stroke-width=\"2\"/>";
  for (int m = 3; m <= 12; m += 3) body += Text(X(m), top + h + 14, std::to_string(m) + "월", "middle");
  return Svg(w, h + top + 20, body);
}

// Each scenario's first day across the runs: a line from the earliest to the latest, a dot at
// the median, over the whole year.
std::string Timeline(const std::vector<std::pair<std::string, SimulationReport::DayRange>>& days) {
  const double labelW = 200, yearW = 560, rowH = 16;
  // Days outside the year are held at its edges, so nothing is drawn off the axis. Day 152 is
  // halfway: 200 + 560 * 152 / 304 = 480.
  auto X = [&](int day) { return labelW + yearW * std::clamp(day, 0, kLastDay) / static_cast<double>(kLastDay); };
  std::string body;
  for (int m = 3; m <= 12; ++m) {
    int day = 0;
    // Finds the first day of the month by asking the calendar about each day in turn, so the grid
    // follows DayManager and keeps no month lengths of its own. A month that is not found stays at
    // day 0.
    for (int d = 0; d <= kLastDay; ++d) {
      int month = 0, dom = 0;
      DayManager::MonthAndDay(d, month, dom);
      if (month == m) {
        day = d;
        break;
      }
    }
    // The grid is written before the rows so that it lies behind the lines and dots.
    body += "<line x1=\"" + Num(X(day)) + "\" y1=\"0\" x2=\"" + Num(X(day)) + "\" y2=\"" +
            Num(rowH * static_cast<double>(days.size()) + 4) + "\" stroke=\"#ddd\"/>";
    body += Text(X(day) + 2, rowH * static_cast<double>(days.size()) + 16, std::to_string(m) + "월");
  }
  for (std::size_t i = 0; i < days.size(); ++i) {
    const auto& [name, d] = days[i];
    // The middle of the row: row 2 has its centre at 40.
    const double y = static_cast<double>(i) * rowH + rowH / 2;
    body += Text(0, y + 4, name);
    // The line ends one day after the latest, so a scenario that first played on the same day in
    // each run still shows a short stroke.
    body += "<line x1=\"" + Num(X(d.min)) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(X(d.max) + 1) + "\" y2=\"" + Num(y) +
            "\" stroke=\"#888\" stroke-width=\"3\"/>";
    body += "<circle cx=\"" + Num(X(d.median)) + "\" cy=\"" + Num(y) + "\" r=\"3.5\" fill=\"#d95f02\"><title>" +
            Escape(name + ": " + DayManager::MakeDateString(d.median) + " (" + std::to_string(d.runs) + " runs)") +
            "</title></circle>";
  }
  return Svg(labelW + yearW + 20, rowH * static_cast<double>(days.size()) + 24, body);
}

}  // namespace

// Draws on the same aggregates as ToJson and ToText, each worked out anew from the runs at the
// call. Text from the runs and settings is escaped on its way in, either here or by the drawing
// helpers; the helpers' own output is added as it is.
std::string SimulationReport::ToHtml() const {
  const int total = static_cast<int>(runs_.size());
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\"><title>Simulation: " +
       Escape(std::to_string(total) + " runs") + "</title>\n";
  h += "<style>body{font-family:sans-serif;margin:24px;color:#222}svg text{font-size:12px;font-family:sans-serif}"
       "h2{margin-top:32px;border-bottom:1px solid #ccc}table{border-collapse:collapse}"
       "td,th{padding:2px 10px;text-align:left;border-bottom:1px solid #eee}.charts{display:flex;flex-wrap:wrap;gap:16px}"
       "</style></head><body>\n";
  // Frame time is held in seconds and shown in milliseconds: 0.016 reads as 16.0 ms.
  h += "<h1>" + Escape(std::to_string(total) + " simulated years") + "</h1>\n<p>" +
       Escape("content " + settings_.content + ", seeds from " + std::to_string(settings_.seed) + ", choose " +
              settings_.choose + ", frame time " + Num(settings_.frameTime * 1000) + " ms, " +
              std::to_string(settings_.jobs) + " jobs, " + Num(seconds) + " s") +
       "</p>\n";

  h += "<h2>Endings</h2>\n" + Bars(Endings(), total);

  h += "<h2>Furthest episode of each heroine</h2>\n<div class=\"charts\">";
  for (const auto& [heroine, v] : FurthestEpisodes()) h += Histogram(heroine, v);
  h += "</div>\n";

  // Counts runs, not gains: a run adds one to a trait however often it gained it.
  std::map<std::string, int> traitRuns;
  for (const RunSummary& r : runs_)
    for (const auto& [name, gains] : r.traitsGained) ++traitRuns[name];
  std::vector<std::pair<std::string, int>> traits(traitRuns.begin(), traitRuns.end());
  // The pairs come from the map in order of name, and the stable sort keeps that order among
  // traits with equal counts.
  std::stable_sort(traits.begin(), traits.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  h += "<h2>Traits gained (runs)</h2>\n" + (traits.empty() ? std::string("<p>None.</p>\n") : Bars(traits, total));

  h += "<h2>Stats at the start of each month</h2>\n<p>Band: 10th to 90th percentile; line: median.</p>\n"
       "<div class=\"charts\">";
  // Collected once before the loop, since gathering and sorting the values of all runs again for
  // each stat would be wasted work.
  const auto months = MonthStats();
  for (const std::string& key : TranscriptReader::StatKeys()) h += MonthChart(key, months);
  h += "</div>\n";

  h += "<h2>First day each scenario played</h2>\n<p>Line: earliest to latest; dot: median.</p>\n" + Timeline(FirstDays());

  const auto never = NeverReached();
  h += "<h2>Never reached (" + std::to_string(never.size()) + ")</h2>\n<p>";
  for (std::size_t i = 0; i < never.size(); ++i) h += (i ? ", " : "") + Escape(never[i]);
  h += never.empty() ? "None.</p>\n" : "</p>\n";

  h += "<h2>Runs that met a fallback or a fault: " + std::to_string(ProblemRuns()) + " of " + std::to_string(total) +
       "</h2>\n<table><tr><th>runs</th><th>message</th><th>first seed</th></tr>\n";
  // A problem exists because some run reported it, so its seeds are not empty. The runs are kept
  // in order of seed, so the first is the lowest seed that shows the message.
  for (const Problem& p : Problems())
    h += "<tr><td>" + std::to_string(p.seeds.size()) + "</td><td>" + Escape(p.message) + "</td><td>" +
         std::to_string(p.seeds.front()) + "</td></tr>\n";
  h += "</table>\n";

  // The table has a row for each run and can grow long, so it sits in a details element, which
  // stays folded until it is opened.
  h += "<h2>Every run</h2>\n<details><summary>" + std::to_string(total) +
       " runs</summary><table><tr><th>seed</th><th>ending</th><th>last day</th><th>problems</th></tr>\n";
  for (const RunSummary& r : runs_)
    h += "<tr><td>" + std::to_string(r.seed) + "</td><td>" + Escape(r.ending) + "</td><td>" +
         Escape(DayManager::MakeDateString(r.lastDay)) + "</td><td>" + std::to_string(r.problems.size()) + "</td></tr>\n";
  h += "</table></details>\n</body></html>\n";
  return h;
}
