#pragma once
// Window messages as the system's window code handles them: the message numbers with their Windows
// values, the two message parameters, and the packing of a client point into the second one. A
// window turns Qt's events into these, so handlers that decide by message stay as the system has
// them. No Qt Widgets here.

#include <cstdint>

namespace plat {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// The second parameter of a mouse message: x in the low and y in the high 16 bits.
constexpr LPARAM MakeLParam(int low, int high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
// The signed halves of a mouse message's point.
constexpr int LParamX(LPARAM lParam)
{
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}
constexpr int LParamY(LPARAM lParam)
{
    return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}
constexpr unsigned LowWord(std::uintptr_t value)
{
    return static_cast<unsigned>(value & 0xFFFF);
}
constexpr unsigned HighWord(std::uintptr_t value)
{
    return static_cast<unsigned>((value >> 16) & 0xFFFF);
}

} // namespace plat

constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_SETFONT = 0x0030;
constexpr unsigned WM_NCHITTEST = 0x0084;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEFIRST = 0x0200;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_MOUSELAST = 0x020A;

// Hit-test codes of WM_NCHITTEST (the low word of WM_SETCURSOR's second parameter).
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;

// WM_SIZE kinds.
constexpr unsigned SIZE_RESTORED = 0;
