#pragma once
// Registration of the process library: the process document's run-time class (by which the program
// makes its document template), the per-pass table arguments, and the technology-database record
// and database of the layout model.

void RegisterProcess();
