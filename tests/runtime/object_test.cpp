/*
 * Runs a real engine on the headless platform and checks the object tree, the life cycle of
 * behaviours, scene changes, pointer input and the draw list. A test builds its scene through the
 * fixture's Load, which makes it current at once, then advances frame by frame with Step. Small
 * behaviours append "tag event" lines to one shared log, and comparing the whole list proves both
 * the order of the calls and that nothing else was called. Clearing the log between frames narrows
 * the next comparison to what follows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/headless/headless_platform.h"

namespace {

// Only Awake tolerates a null log. The other callbacks dereference it, so log must be set before
// the next Step.
struct Probe : rt::Behaviour {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  // A probe added to a live object wakes inside Add, before its log is set.
  void Awake() override {
    if (log) log->push_back(tag + " awake");
  }
  void Start() override { log->push_back(tag + " start"); }
  void Update() override { log->push_back(tag + " update"); }
  void OnDestroy() override { log->push_back(tag + " destroy"); }
};

// Overrides no callback and so never writes to the log. The value tells a scene's own instance,
// set to 7, from a freshly made one, which has 0.
struct Manager : rt::Behaviour {
  int value = 0;
};

class ObjectTest : public ::testing::Test {
 protected:
  // Declared first so it outlives the engine, whose shutdown still reports OnDestroy.
  std::vector<std::string> log;
  rt::HeadlessPlatform platform;
  // Built from the platform, so it must stay declared below it: members are constructed top down
  // and destroyed bottom up.
  rt::Engine engine{platform};

  // Registers under 3 every time, so a second Load in the same test replaces both the builder and
  // the running scene. The builder has run by the time this returns, which is why tests can use
  // pointers it filled in.
  rt::Scene& Load(std::function<void(rt::Scene&)> build) {
    engine.RegisterScene(3, "Game", std::move(build));
    engine.LoadSceneNow(3);
    return *engine.activeScene();
  }
};

TEST_F(ObjectTest, FindByNameIsDepthFirstInChildOrderAndSeesInactiveObjects) {
  rt::Scene& s = Load([](rt::Scene& s) {
    rt::Object& a = s.CreateObject("A");
    rt::Object& a1 = a.AddChild("X");
    // Renamed after creation, so the search has to go by the current name and not the one given to
    // AddChild.
    a1.AddChild("Deep").name = "Y";
    a.AddChild("Y").position.x = 2;  // later sibling of X, found after X's subtree
    rt::Object& b = s.CreateObject("B");
    b.SetActive(false);
    b.AddChild("Hidden");
  });
  rt::Object* y = s.Find("Y");
  ASSERT_NE(y, nullptr);
  // Two objects are called Y. The parent tells them apart: X for the deep one, A for the later
  // sibling.
  EXPECT_EQ(y->parent()->name, "X");
  EXPECT_NE(s.Find("Hidden"), nullptr);
  EXPECT_EQ(s.Find("Missing"), nullptr);
  EXPECT_EQ(engine.Find("B")->activeInHierarchy(), false);
}

TEST_F(ObjectTest, TemplateCopiesAreDeepAndIndependent) {
  rt::Scene& s = Load([](rt::Scene& s) { s.CreateObject("Layer"); });
  rt::Object tmpl("Char");
  tmpl.size = {300, 600};
  tmpl.Add<rt::Image>().color = {1, 0, 0, 1};
  tmpl.Add<rt::FadeGroup>().alpha = 0;
  rt::Object& face = tmpl.AddChild("Face");
  face.Add<rt::Image>();
  face.position = {0, 200, 0};
  // A card that draws its own locked look, and says why it is locked.
  auto& button = tmpl.Add<rt::Button>();
  button.disabledLook = false;
  int hints = 0;
  // Captures the counter by reference, so a copied callback still counts in this same variable;
  // the press on c2 below brings it to 1.
  button.onPressWhileDisabled = [&hints] { ++hints; };

  rt::Object& layer = *s.Find("Layer");
  rt::Object& c1 = engine.Instantiate(tmpl, layer);
  rt::Object& c2 = engine.Instantiate(tmpl, layer);
  // Only the first copy is changed; the second copy and the template are then read to show that
  // they share neither components nor children with it.
  c1.Get<rt::Image>()->color.g = 1;
  c1.child(0)->position.y = 0;
  EXPECT_EQ(c2.Get<rt::Image>()->color, (rt::Color{1, 0, 0, 1}));
  EXPECT_EQ(c2.child(0)->position.y, 200);
  EXPECT_EQ(c2.size, (rt::Vec2{300, 600}));
  EXPECT_FLOAT_EQ(c2.Get<rt::FadeGroup>()->alpha, 0);
  EXPECT_FALSE(c2.Get<rt::Button>()->disabledLook);
  ASSERT_TRUE(c2.Get<rt::Button>()->onPressWhileDisabled);
  c2.Get<rt::Button>()->onPressWhileDisabled();
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(layer.childCount(), 2u);
  EXPECT_EQ(tmpl.Get<rt::Image>()->color.g, 0);  // the template itself is untouched
  EXPECT_TRUE(c1.live());
  EXPECT_FALSE(tmpl.live());
}

TEST_F(ObjectTest, DestructionIsDeferredToTheEndOfTheFrame) {
  rt::Scene& s = Load([&](rt::Scene& s) {
    rt::Object& o = s.CreateObject("Doomed");
    auto& p = o.Add<Probe>();
    p.log = &log;
    p.tag = "p";
    // The child between the two probes has no behaviour, so the notice of destruction must pass
    // through a generation without one.
    auto& g = o.AddChild("Child").AddChild("Grandchild").Add<Probe>();
    g.log = &log;
    g.tag = "g";
  });
  rt::Object* doomed = s.Find("Doomed");
  rt::ObjectRef ref = doomed->ref();
  rt::ObjectRef childRef = s.Find("Child")->ref();
  // A full frame first, so both probes have started before the object is destroyed.
  engine.Step(1.0 / 60);
  rt::Destroy(*doomed);
  EXPECT_TRUE(ref);  // still there for the rest of the frame
  EXPECT_TRUE(doomed->pendingDestroy());
  // The object is freed at the end of this Step and doomed dangles from here on, so what follows
  // asks the refs or searches by name.
  engine.Step(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(s.Find("Doomed"), nullptr);
  // Each behaviour of the subtree hears of it once, parents before their children.
  std::vector<std::string> destroys;
  for (const std::string& l : log)
    if (l.ends_with("destroy")) destroys.push_back(l);
  EXPECT_EQ(destroys, (std::vector<std::string>{"p destroy", "g destroy"}));
}

TEST_F(ObjectTest, BehavioursAwakeAfterTheLayoutStartBeforeTheirFirstUpdate) {
  Load([&](rt::Scene& s) {
    for (const char* tag : {"a", "b"}) {
      auto& p = s.CreateObject(tag).Add<Probe>();
      p.log = &log;
      p.tag = tag;
      // Written while the scene is still being built. Both "built" lines come before the first
      // "awake", which shows that waking waits for the whole layout, and that is what lets log be
      // set after Add.
      log.push_back(std::string(tag) + " built");
    }
  });
  engine.Step(1.0 / 60);
  // Grouped by phase, not by object: both wake, then both start, then both update.
  const std::vector<std::string> want = {"a built",  "b built",  "a awake",  "b awake",
                                         "a start",  "b start",  "a update", "b update"};
  EXPECT_EQ(log, want);
  log.clear();
  engine.Find("a")->SetActive(false);
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, std::vector<std::string>{"b update"});
}

// Makes a probe from its second Update, the way a panel copies a template mid-game.
struct Spawner : rt::Behaviour {
  std::vector<std::string>* log = nullptr;
  int updates = 0;
  void Update() override {
    log->push_back("spawner update");
    // The count goes up before the test, so the first update returns, the second makes the probe
    // and later ones return again.
    if (++updates != 2) return;
    // The object is live, so the probe wakes inside Add while its log is still null. That is why
    // no "late awake" shows up in the expected lists.
    auto& p = object().AddChild("late").Add<Probe>();
    p.log = log;
    p.tag = "late";
  }
};

TEST_F(ObjectTest, BehavioursMadeOrShownMidGameStartAndUpdateInTheirTurn) {
  rt::Object* hidden = nullptr;
  Load([&](rt::Scene& s) {
    s.CreateObject("m").Add<Manager>();
    auto& a = s.CreateObject("a").Add<Probe>();
    a.log = &log;
    a.tag = "a";
    s.CreateObject("s").Add<Spawner>().log = &log;
    hidden = &s.CreateObject("h");
    auto& h = hidden->Add<Probe>();
    h.log = &log;
    h.tag = "h";
    // Hidden before the first frame, the probe still wakes, but it gets no start or update until
    // it is shown.
    hidden->SetActive(false);
  });
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"a awake", "h awake", "a start", "a update", "spawner update"}));
  log.clear();
  // Made during the update walk: its start and first update wait a frame.
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"a update", "spawner update"}));
  log.clear();
  hidden->SetActive(true);
  engine.Step(1.0 / 60);
  // Both pending starts come before the frame's first update. "late" hangs under "s", ahead of "h"
  // in the tree, yet updates after it: the order here is that of creation, not of the tree.
  EXPECT_EQ(log, (std::vector<std::string>{"h start", "late start", "a update", "spawner update", "h update",
                                           "late update"}));
  log.clear();
  // Two ways of dropping out at once, a disabled component and an inactive object; the remaining
  // three keep their order.
  engine.Find("m")->Get<Manager>()->enabled = false;
  engine.Find("a")->SetActive(false);
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"spawner update", "h update", "late update"}));
}

// A probe that templates carry, as a backlog entry carries its look.
struct CopiedProbe : Probe {
  // The copy constructor carries log and tag along, so a copy can already report its own Awake,
  // unlike a probe added to a live object.
  std::unique_ptr<rt::Component> Clone() const override { return std::make_unique<CopiedProbe>(*this); }
};

// Copies made into open and closed panels, and copies destroyed, change nothing for the rest:
// each behaviour still updates exactly while it is active in the scene.
TEST_F(ObjectTest, CopiesAndDestroysLeaveTheOtherBehavioursAsTheyWere) {
  rt::Object* open = nullptr;
  rt::Object* closed = nullptr;
  Load([&](rt::Scene& s) {
    open = &s.CreateObject("open");
    closed = &s.CreateObject("closed");
    auto& c = closed->Add<Probe>();
    c.log = &log;
    c.tag = "closed";
    closed->SetActive(false);
  });
  rt::Object tmpl("entry");
  tmpl.Add<CopiedProbe>().log = &log;
  auto copy = [&](rt::Object& parent, const std::string& tag) -> rt::Object& {
    // The tag is changed on the template before copying, so it is already right when the copy
    // wakes.
    tmpl.Get<CopiedProbe>()->tag = tag;
    return engine.Instantiate(tmpl, parent);
  };
  engine.Step(1.0 / 60);
  rt::Object& first = copy(*open, "o1");
  engine.Step(1.0 / 60);
  copy(*closed, "c1");
  copy(*open, "o2");
  log.clear();
  engine.Step(1.0 / 60);
  // "c1" is missing because its parent is closed: it has woken but not started.
  EXPECT_EQ(log, (std::vector<std::string>{"o2 start", "o1 update", "o2 update"}));
  log.clear();
  rt::Destroy(first);
  engine.Step(1.0 / 60);
  // Destroy was called before this frame, so "o1" gets no further update, yet its OnDestroy comes
  // only after the other updates.
  EXPECT_EQ(log, (std::vector<std::string>{"o2 update", "o1 destroy"}));
  log.clear();
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"o2 update"}));
  log.clear();
  closed->SetActive(true);
  open->SetActive(false);
  engine.Step(1.0 / 60);
  // Neither had started while closed, so both start now, in the frame that first shows them, and
  // then update.
  EXPECT_EQ(log, (std::vector<std::string>{"closed start", "c1 start", "closed update", "c1 update"}));
}

// A template's own behaviours sleep through any number of copies made from it, and wake the
// moment a part of the template is placed in the scene.
TEST_F(ObjectTest, ATemplatesBehavioursWakeOnlyWhenPlacedInTheScene) {
  rt::Object* layer = nullptr;
  Load([&](rt::Scene& s) { layer = &s.CreateObject("layer"); });
  rt::Object tmpl("entry");
  auto& own = tmpl.Add<CopiedProbe>();
  own.log = &log;
  own.tag = "copy";
  rt::Object& inner = tmpl.AddChild("inner");
  auto& placed = inner.Add<Probe>();
  placed.log = &log;
  placed.tag = "inner";
  engine.Step(1.0 / 60);
  for (int i = 0; i < 3; ++i) {
    engine.Instantiate(tmpl, *layer);
    // Active after copies one and three, inactive after two. The third copy is therefore made
    // under a hidden layer, and it must wake as well.
    layer->SetActive(i % 2 == 0);  // the hierarchy moves on between copies
  }
  EXPECT_EQ(log, (std::vector<std::string>{"copy awake", "copy awake", "copy awake"}));
  log.clear();
  // No Step follows: the move into the scene itself wakes the probe.
  inner.SetParent(*layer);
  EXPECT_EQ(log, std::vector<std::string>{"inner awake"});
}

// Shows an object from its Update when asked to, the way a panel opens another.
struct Opener : rt::Behaviour {
  rt::Object* target = nullptr;
  bool open = false;
  void Update() override {
    if (open && target) target->SetActive(true);
  }
};

TEST_F(ObjectTest, ABehaviourShownByAnEarlierUpdateUpdatesInTheSameFrame) {
  Opener* opener = nullptr;
  rt::Object* panel = nullptr;
  Load([&](rt::Scene& s) {
    opener = &s.CreateObject("opener").Add<Opener>();
    panel = &s.CreateObject("panel");
    auto& p = panel->Add<Probe>();
    p.log = &log;
    p.tag = "p";
    opener->target = panel;
  });
  // Lets the probe start while the panel is visible. Without this frame it would still have a
  // start pending when it is shown later.
  engine.Step(1.0 / 60);
  panel->SetActive(false);
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  log.clear();
  opener->open = true;
  engine.Step(1.0 / 60);
  // The opener was created first, so the panel is shown before its turn in the same round of
  // updates. No second "p start" appears, since a behaviour starts once.
  EXPECT_EQ(log, std::vector<std::string>{"p update"});
}

TEST_F(ObjectTest, GetInstanceFindsTheSceneInstanceOrCreatesOneNamedObject) {
  Load([](rt::Scene& s) { s.CreateObject("Holder").Add<Manager>().value = 7; });
  // The object is called "Holder", so the instance is found by its type; the name passed in
  // matters only when one has to be created.
  EXPECT_EQ(engine.GetInstance<Manager>("Manager").value, 7);
  EXPECT_EQ(&engine.GetInstance<Manager>("Manager"), engine.Find("Holder")->Get<Manager>());

  Load([](rt::Scene&) {});
  Manager& created = engine.GetInstance<Manager>("Manager");
  EXPECT_EQ(created.value, 0);
  EXPECT_EQ(created.object().name, "Manager");
  EXPECT_EQ(&engine.GetInstance<Manager>("Manager"), &created);
}

TEST_F(ObjectTest, ASceneChangeDestroysTheOldSceneButNotTheSurvivors) {
  Load([](rt::Scene& s) {
    s.CreateObject("Old");
    s.CreateObject("Keeper");
  });
  rt::ObjectRef old = engine.Find("Old")->ref();
  engine.DontDestroyOnLoad(*engine.Find("Keeper"));
  engine.RegisterScene(1, "Title", [](rt::Scene& s) { s.CreateObject("New"); });
  // Unlike LoadSceneNow in the fixture, this only asks for the change, which the next Step carries
  // out.
  engine.LoadScene(1);
  EXPECT_TRUE(old);  // the change waits for the end of the frame
  engine.Step(1.0 / 60);
  EXPECT_FALSE(old);
  EXPECT_NE(engine.Find("New"), nullptr);
  EXPECT_NE(engine.Find("Keeper"), nullptr);
}

TEST_F(ObjectTest, AsyncSceneLoadWaitsForActivation) {
  Load([](rt::Scene& s) { s.CreateObject("Loading"); });
  engine.RegisterScene(1, "Next", [](rt::Scene& s) { s.CreateObject("Next"); });
  auto op = engine.LoadSceneAsync(1);
  op->allowSceneActivation = false;
  engine.Step(1.0 / 60);
  // While activation is held back, progress stays at 0.9 and the old scene remains; the first Step
  // after the flag is set again completes the change.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(engine.Find("Loading"), nullptr);
  EXPECT_EQ(engine.Find("Next"), nullptr);
  op->allowSceneActivation = true;
  engine.Step(1.0 / 60);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine.Find("Loading"), nullptr);
  EXPECT_NE(engine.Find("Next"), nullptr);
}

TEST_F(ObjectTest, PointerPressesTheTopmostPressableButton) {
  int under = 0, over = 0;
  Load([&](rt::Scene& s) {
    rt::Object& a = s.CreateObject("Under");
    a.size = {400, 400};
    a.Add<rt::Button>().AddListener([&] { ++under; });
    rt::Object& b = s.CreateObject("Over");
    b.size = {100, 100};
    b.Add<rt::Button>().AddListener([&] { ++over; });
  });
  // Both events are queued before a single Step, so a press and its release are handled within one
  // frame.
  auto tap = [&](rt::Vec2 p) {
    engine.input().Push({rt::PointerEvent::Kind::Down, p});
    engine.input().Push({rt::PointerEvent::Kind::Up, p});
    engine.Step(1.0 / 60);
  };
  tap({0, 0});
  // Sizes spread around the centre: "Over" reaches 50 each way and "Under" 200, so (150, 150) hits
  // only the lower button.
  tap({150, 150});
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
  engine.Find("Over")->Add<rt::FadeGroup>().interactable = false;
  tap({0, 0});  // the locked button still covers the one below
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
  engine.Find("Over")->SetActive(false);
  tap({0, 0});
  EXPECT_EQ(under, 2);
}

TEST_F(ObjectTest, DrawListMultipliesFadeAlphaAndSkipsWhatIsHidden) {
  Load([](rt::Scene& s) {
    rt::Object& root = s.CreateObject("Root");
    root.Add<rt::FadeGroup>().alpha = 0.5f;
    rt::Object& pic = root.AddChild("Pic");
    pic.position = {100, 50, 0};
    pic.size = {200, 100};
    pic.Add<rt::Image>().color = {1, 0, 0, 0.8f};
    root.AddChild("Off").Add<rt::Image>().enabled = false;
    rt::Object& inactive = root.AddChild("Inactive");
    inactive.Add<rt::Image>();
    inactive.SetActive(false);
  });
  const rt::DrawList& list = engine.BuildDrawListNow();
  ASSERT_EQ(list.items.size(), 1u);
  // The group's 0.5 times the image's own 0.8 gives 0.4.
  EXPECT_FLOAT_EQ(list.items[0].color.a, 0.4f);
  // Position is the centre of the picture: 100 - 200 / 2 = 0 and 50 - 100 / 2 = 0, which puts the
  // corner at the origin.
  EXPECT_EQ(list.items[0].rect, (rt::Rect{0, 0, 200, 100}));
}

}  // namespace
