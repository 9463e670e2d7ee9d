// label_index.h -- where each label of the loaded script is first defined,
// so that a jump costs the same wherever its label stands.
#pragma once

// Offset in scriptData of the first "%t" and the three label bytes, counted
// from offset 0 and wherever they stand (inside a text line too); -1 when
// the script holds none. The index is made by one pass over the script at
// the first look-up and kept until the script is another.
int findLabel(const char* label);
// The same answer by reading the script from its start: what the index
// stands for, and what a look-up falls back on when memory for the index
// cannot be had.
int scanForLabel(const char* label);
// The index is dropped: the next look-up makes it again from scriptData.
void forgetLabelIndex();
