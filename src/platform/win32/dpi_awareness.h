// Makes the process aware of per-monitor display scaling before any window exists, so
// that every size and position it sees is in physical pixels.
#pragma once

void become_per_monitor_dpi_aware();
