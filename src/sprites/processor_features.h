// Which optional instruction sets the processor running the program has, for the
// sprite preparation loops that have faster versions with the same results.
#pragma once

bool processor_has_avx2();
