// The processor's instruction sets, asked once, and the fastest of them.
#include "base/instruction_set.h"

// Tests the processor for each set's required features, then picks the widest set that passes,
// with Scalar as the fallback.
bool instruction_set_runs(InstructionSet set) {
  switch (set) {
    case InstructionSet::Scalar:
      return true;
    case InstructionSet::Avx2:
#if defined(__x86_64__)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
    case InstructionSet::Avx512:
#if defined(__x86_64__)
      // avx2 is required too, because loops without a 16-lane version run their AVX2 one under
      // this set.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512dq");
#else
      return false;
#endif
  }
  return false;
}

InstructionSet fastest_instruction_set() {
  // Widest first, since a processor that passes for Avx512 also passes for Avx2.
  static const InstructionSet fastest =
      instruction_set_runs(InstructionSet::Avx512) ? InstructionSet::Avx512
      : instruction_set_runs(InstructionSet::Avx2) ? InstructionSet::Avx2
                                                   : InstructionSet::Scalar;
  return fastest;
}
