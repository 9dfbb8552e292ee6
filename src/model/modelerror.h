#pragma once

// The outcome of an operation that can fail: `value` is meaningful when ok().
// E is an enum class whose first value, None, means success.
template <typename T, typename E>
struct Result
{
    T value{};
    E error{};

    bool ok() const { return error == E{}; }
};

// Why the document refused an operation. A refused operation changes nothing;
// the windows decide what the operator is told (a Prompt message for most).
enum class ModelError {
    None,
    NothingToChange,       // no node, a node of the wrong kind, or a record that is not the document's
    TooManyScreens,        // 1000 screens already
    TooManyPrograms,       // 255 programs in the screen already
    ProgramNotChosen,      // a new area for a screen with several programs
    TooManyAreas,          // 8 areas in the program already
    SecondDialArea,        // the program has its dial area already
    SecondTimingArea,      // the program has its timing area already
    TooManyItems,          // 255 items in the area already
    NoItemKind,            // no item class for the area's kind
    LastScreen,            // the only screen cannot be deleted
    ScreenNameTaken,       // another screen has that name
    EmptyName,             // a node cannot be given an empty name
};
