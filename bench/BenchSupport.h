#pragma once

// Helpers shared by the benchmarks of tw_bench.
namespace BenchSupport {

// Makes the program's QGuiApplication (offscreen unless a platform is set) the first time it is
// called; text is measured and drawn with the fonts of a GUI application, and the benchmark
// program has none of its own. False when another kind of application object already exists.
bool ensureGuiApplication();

} // namespace BenchSupport
