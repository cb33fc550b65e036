#pragma once

// What an opening of a data set may do to its files. The program always edits;
// a command that only reads inspects, and then nothing of the set is written,
// not even the opening's own bookkeeping.
enum class SetAccess {
    Edit,
    Inspect,
};
