#pragma once

// RuntimeRand returns the next value, 0 to 32767, of the calling thread's own
// linear congruential sequence (s = s * 214013 + 2531011, result (s >> 16) & 0x7FFF).
// Each thread starts at state 1 and is never reseeded, so the shading noise of a
// thread follows the same sequence on every run.
int RuntimeRand();
