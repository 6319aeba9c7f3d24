// Force-included into the game library: the platform's own calls are compile errors there, each
// naming what to use instead, so game code reaches files, time, output and randomness only
// through runtime/. The standard headers that declare them come first, so they still compile.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

// The error names an undeclared identifier that says what to use.
#define FORBIDDEN_SYMBOL(replacement) forbidden_in_game_code_use_##replacement

#define fopen(...) FORBIDDEN_SYMBOL(rt_Files)
#define freopen(...) FORBIDDEN_SYMBOL(rt_Files)
#define printf(...) FORBIDDEN_SYMBOL(rt_Debug_or_rt_Report)
#define puts(...) FORBIDDEN_SYMBOL(rt_Debug_or_rt_Report)
#define getenv(...) FORBIDDEN_SYMBOL(a_runtime_setting)
#define system(...) FORBIDDEN_SYMBOL(nothing_game_code_starts_no_commands)
#define exit(...) FORBIDDEN_SYMBOL(rt_Engine_Quit)
#define rand(...) FORBIDDEN_SYMBOL(rt_Random)
#define srand(...) FORBIDDEN_SYMBOL(rt_Random)
#define time(...) FORBIDDEN_SYMBOL(rt_Clock)
#define ifstream FORBIDDEN_SYMBOL(rt_Files_or_rt_Assets)
#define ofstream FORBIDDEN_SYMBOL(rt_Files)
#define cout FORBIDDEN_SYMBOL(rt_Debug_or_rt_Report)
#define cerr FORBIDDEN_SYMBOL(rt_Debug)
#define random_device FORBIDDEN_SYMBOL(rt_Random)
#define system_clock FORBIDDEN_SYMBOL(rt_Clock)
#define steady_clock FORBIDDEN_SYMBOL(rt_Clock)
