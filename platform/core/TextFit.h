#pragma once
// How a line of text shows in a given room wherever a value must never read shorter than it is:
// whole where it fits, else with the blanks that space out its columns closed up, else with the
// user's texts isolated in it shortened, else cut at a word boundary and ended by an ellipsis, or
// the ellipsis alone, or nothing where not even that fits.
// Text boxes of graphs, their legends, titles and the status panes share this rule; the measure is
// the caller's (a device context's extent, a widget's font). A message that must fit a box has its
// quoted texts cut in their middle instead (CutInTheirMiddle), and a user's text set into the
// program's words is kept from turning them (IsolatedText, IsolatedIfDirectional).

#include <functional>
#include <string>

namespace plat {

// The text fitted to `room` units, each candidate measured by `width`. A negative room fits nothing.
// The text is put on one line first (OneLineText): a text with line breaks shows as one line. A
// line whose user's texts are isolated in it (IsolatedText) shortens those texts first, each cut at
// a character and ended by the ellipsis, the longest ones before the others, so the values around
// them stay whole; only where even their ellipses alone leave no room is the line cut at a word.
// `width` is taken never to measure a start of a line wider than the line: each cut is found by
// halving, so a line is measured a number of times that grows with the logarithm of its length.
std::string FitTextAtWord(const std::string& text, int room,
                          const std::function<int(const std::string&)>& width);

// A user's text (a technology's name, a Slab ID, a point's name) as a part of a line it shares with
// values: isolated, between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, so the
// direction marks it holds (a right-to-left override, say) end with it and what follows reads as
// written. Isolates the text itself leaves open are closed, and a U+2069 with none to close is left
// out, so none of them reaches beyond it. An empty text stays empty.
std::string IsolatedText(const std::string& text);

// Whether the character takes or sets a direction of its own: a right-to-left letter or digit (a
// right-to-left mark is one), or a mark that embeds, overrides or isolates a direction or ends one.
// A left-to-right mark is a left-to-right letter, which turns nothing around it.
bool TakesOrSetsDirection(char32_t c);

// A user's text as it is set into a sentence, title or line of the program's (a file's path or a
// record's name in a message, a process's name in a window title, a report's line): isolated as
// IsolatedText does where it holds a character that takes or sets a direction of its own (a
// right-to-left letter or digit, a right-to-left mark, an embedding, override or isolate, or the
// end of one), and as it is where it holds none. The program's own words run left to right, and
// beside them a text of left-to-right letters, digits and punctuation reads the same either way:
// it stays byte for byte as it was, and a widget's line keeps its height (a font without the
// isolates' marks, as many are, has them drawn from another, taller one). A text that is isolated
// as a whole already is taken as it is.
std::string IsolatedIfDirectional(const std::string& text);

// A file's name or path as it is set into a text of the program's: the same, but each folder's and
// the file's own name isolated on its own, and the ending the program gives the files it makes left
// outside (from the name's last '.', and a mill type's suffix before it, a '_' and capitals such as
// "_WIRE"), so an override in a user's name turns neither the separators nor the program's endings:
// "SAE <override>1008 X.doc" keeps ".doc" after the name as the program wrote it.
std::string IsolatedFileName(const std::string& text);

// A field of a message or title as it is filled in: a path (absolute, as the program names files in
// its messages) as IsolatedFileName sets it, then anything as IsolatedIfDirectional does.
std::string IsolatedField(const std::string& text);

// A message's text with its longest runs cut in their middle as far as `fits` needs, each keeping
// its start and its end around an ellipsis: the users' texts isolated in it and the runs without a
// blank (a path, a name), the longest first and each to as many characters as leave room, so the
// sentence around them and the lines after them stay whole. Where that is not enough (a text of
// many short words) the longest lines are cut in their middle likewise. The text comes back as it
// is where `fits` takes it whole, and `fits` is asked a number of times that grows with the
// logarithm of the text's length.
std::string CutInTheirMiddle(const std::string& text, const std::function<bool(const std::string&)>& fits);
// The same runs, each longer than `most` characters cut in its middle to that many, in one pass: a
// first cut of a text far longer than anything shows, before it is fitted.
std::string CutRunsLongerThan(const std::string& text, std::size_t most);

} // namespace plat
