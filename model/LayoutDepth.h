#pragma once
// How deep the layout reader goes: layout files nest a few dozen nodes deep; anything far deeper is
// no layout and would only exhaust the stack of the recursive readers. The depth of an element is
// the number of nodes above it up to the document; a device of the line lies two nodes below the
// device it is a child of.

inline constexpr int kMaxLayoutNodeDepth = 256;
