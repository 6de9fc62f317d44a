// Which set of pixel loops the program runs, for picture preparation and for drawing
// alike: the portable scalar ones, which are the rule, or the AVX2 or AVX-512 ones,
// which give the same bits faster on processors that have them. The set is chosen once,
// by the program (the fastest) or by a test or benchmark, and handed to the loops with
// their work; nothing reads it from a global.
#pragma once

// Whether this build has the AVX2 and AVX-512 loops: x86-64 builds compile them, other
// processors have the portable loops alone. 32-bit x86 is among the others: the loops
// use instructions on 64-bit general registers (_mm_cvtsi64_si128), and an i386 build
// is for processors too old to have AVX2 anyway. Every call into a vector loop sits
// under `if constexpr (X86_VECTOR_LOOPS)`, so that other builds neither compile nor link
// it; there no vector set runs (instruction_set_runs), and one handed in all the same
// names no loop: includes_avx2 says no, and every choice falls back to the portable loop.
// cmake/layers.cmake asks the compiler the same question to decide which files to build.
#if defined(__x86_64__)
inline constexpr bool X86_VECTOR_LOOPS = true;
#else
inline constexpr bool X86_VECTOR_LOOPS = false;
#endif

enum class InstructionSet {
  Scalar,
  Avx2,
  Avx512,  // AVX-512 F, BW, VL and DQ; the loops that have no 16-lane version use AVX2
};

// Whether this processor can run the set.
bool instruction_set_runs(InstructionSet set);

// The fastest set this processor can run: what the program uses. Tests and benchmarks
// pass only sets that instruction_set_runs accepts.
InstructionSet fastest_instruction_set();

// Whether the set includes AVX2, for the loops that have only an AVX2 version: never on
// a build without the vector loops.
inline bool includes_avx2(InstructionSet set) {
  return X86_VECTOR_LOOPS && set != InstructionSet::Scalar;
}
