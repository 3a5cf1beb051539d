#pragma once
// SAppOptions: the drawing colours, the calculation mode and the report switches of the program,
// one block of ten integers that the global settings sheet edits as a whole. Colours are COLORREF
// values (0x00BBGGRR) kept as signed integers, as the registry stores them.

struct SAppOptions {
    int SelColor = 0xFF0000;  // selected device in the layout drawings (blue); "SEL_COLOR"
    int FrameColor = 0;       // device frames (black); "FRAME_COLOR"
    int BypassColor = 255;    // bypass line (red); "BYPASS_COLOR"
    int CoupledColor = 65280; // coupled devices (green); "COUPLED_COLOR"
    int FillColor = 12632256; // brush of device symbols (light grey 0xC0C0C0); not stored
    int CalculationMode = 0;  // 0 properties, 2 property distribution, 3 temperatures only; not stored
    int MicroStructure = 1;   // report keeps the microstructure during rolling; "MICRO_STRUCTURE"
    int SigTemp = 1;          // report keeps the significant temperatures; "SIG_TEMP"
    int MechProp = 1;         // report keeps the final mechanical properties; "MECH_PROP"
    int GraphInReport = 1;    // report keeps the temperature graphs; "GRAPH_IN_REPORT"

    friend bool operator==(const SAppOptions&, const SAppOptions&) = default;
};
