// The processor's optional instruction sets, asked once.
#include "sprites/processor_features.h"

bool processor_has_avx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return has_avx2;
#else
  return false;
#endif
}
