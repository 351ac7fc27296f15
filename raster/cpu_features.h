// cpu_features.h - the instruction sets beyond the build's baseline that
// the processor running the painting offers, asked once per process.
//
// The SIMD paths (span_blend.h, cell_row.h, cell_row_blend.h) are compiled
// for their instruction set function by function and taken only where this
// says the processor has it; the pictures are the same on every path.
#pragma once

// Whether AVX2 instructions may run here (false off x86-64).
bool has_avx2();

// Whether AVX-512 F, BW and VL instructions (and BMI2, which every such
// processor has) may run here, the operating system keeping the wide
// registers (false off x86-64).
bool has_avx512();
