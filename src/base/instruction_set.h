// Which set of pixel loops the program runs, for picture preparation and for drawing
// alike: the portable scalar ones, which are the rule, or the AVX2 or AVX-512 ones,
// which give the same bits faster on processors that have them.
#pragma once

// Whether this build has the AVX2 and AVX-512 loops: x86 builds compile them, other
// processors have the portable loops alone. Every call into a vector loop sits under
// `if constexpr (X86_VECTOR_LOOPS)`, so that other builds neither compile nor link it;
// there no vector set runs (instruction_set_runs), so the call is never wanted.
#if defined(__x86_64__) || defined(__i386__)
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

// The fastest set this processor can run.
InstructionSet fastest_instruction_set();

// The set the loops use: the fastest one unless a test or benchmark chose another
// through select_instruction_set.
InstructionSet active_instruction_set();

// Whether the active set includes AVX2, for the loops that have only an AVX2 version.
bool avx2_active();

// For tests and benchmarks that compare the sets. A set the processor cannot run is
// replaced by the fastest one it can.
void select_instruction_set(InstructionSet set);
