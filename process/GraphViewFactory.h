#pragma once
// The cache of result-window arguments by graph id that every process document holds: after a
// calculation the document asks it to build the arguments of each result graph from the
// calculation state, the result windows look them up by their graph id, and the document empties it
// before the next calculation. The argument classes and their builders belong to the results
// library, which installs the maker of the holders (SetGraphViewFactoryHolderMaker); without one a
// document holds none and opens no result window.

#include <functional>
#include <memory>

class CZorDoc;

namespace plat {
class Object;
}

class IGraphViewFactoryHolder {
public:
    virtual ~IGraphViewFactoryHolder() = default;

    // Builds and caches the arguments of the graph id; null (the cache unchanged) for an id without
    // a builder or when the state lacks what the graph needs.
    virtual plat::Object* CreateArgs(unsigned graphId) = 0;
    // The cached arguments of the id, or null.
    virtual plat::Object* Lookup(unsigned graphId) const = 0;
    virtual bool Contains(unsigned graphId) const = 0;
    virtual void RemoveAll() = 0;
};

// Makes the holder of a new document, whose pointer it keeps.
using GraphViewFactoryHolderMaker = std::function<std::unique_ptr<IGraphViewFactoryHolder>(CZorDoc& doc)>;
void SetGraphViewFactoryHolderMaker(GraphViewFactoryHolderMaker maker);
const GraphViewFactoryHolderMaker& GetGraphViewFactoryHolderMaker();
