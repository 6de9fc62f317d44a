// The instruction sets this processor can run, and their names, for the tests that
// compare the loops of one set with another's.
#pragma once

#include <initializer_list>
#include <vector>

#include "base/instruction_set.h"

// Those of `sets` that this processor can run, in the order given.
inline std::vector<InstructionSet> runnable_instruction_sets(
    std::initializer_list<InstructionSet> sets) {
  std::vector<InstructionSet> runnable;
  for (const InstructionSet set : sets) {
    if (instruction_set_runs(set)) runnable.push_back(set);
  }
  return runnable;
}

inline const char* instruction_set_name(InstructionSet set) {
  return set == InstructionSet::Avx512 ? "AVX-512"
         : set == InstructionSet::Avx2 ? "AVX2"
                                       : "scalar";
}
