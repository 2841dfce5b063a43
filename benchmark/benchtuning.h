// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef BENCHTUNING_H
#define BENCHTUNING_H

#include "scanlog.h"

class QProcessEnvironment;

// The loading's tuning that the benchmark hands to its builds of the real
// program, through their environment, so that their figures are taken with
// the tuning of the benchmark's own loads.
namespace BenchTuning {

// Puts tuning in environment, for a program started with it.
void putInEnvironment(const ScanLog::Tuning &tuning, QProcessEnvironment &environment);

// Sets what the environment holds of a tuning for the reads to come; the
// rest keeps the program's own figures.
void applyFromEnvironment();

} // namespace BenchTuning

#endif // BENCHTUNING_H
