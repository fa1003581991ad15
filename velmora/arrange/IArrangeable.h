// velmora/arrange/IArrangeable.h — a node of a layout tree: arranging, invalidating, enabling
// and visiting its children.
#pragma once

#include "velmora/Export.h"
#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"

#include <boost/function.hpp>

namespace velmora::arrange {

class DynamicGroup;

namespace impl {
class ArrangementSet;
}  // namespace impl

/// The most rebuild-and-arrange passes of one Arrange at the root.
inline constexpr int kArrangeMaxPasses = 5;

/// A node of a layout tree: a leaf (Single) or a group. The host's classes derive from the node
/// kinds (always virtually from this one); the engine owns none of the tree. Each node keeps a set
/// of candidate arrangements, rebuilt whenever the node is invalid. Only the root arranges:
/// arranging any node arranges the whole tree, and invalidating any node rearranges it in the
/// rectangle the root was last given. Use a tree from one thread only.
class VELMORA_API IArrangeable {
public:
    /// An invalid node with arrangement enabled, a zero last rectangle and inParent (not owned).
    explicit IArrangeable(IArrangeable* inParent = nullptr);
    virtual ~IArrangeable();

    /// Calls inVisit once for each child, in layout order. The base has no child and returns true.
    virtual bool VisitChildren(boost::function<bool(const IArrangeable&)> inVisit) const;
    virtual bool VisitChildren(boost::function<bool(IArrangeable&)> inVisit);

    /// The enclosing node, null for a root.
    IArrangeable* Parent() { return mParent; }
    const IArrangeable* Parent() const { return mParent; }
    /// Stores the enclosing node; invalidates nothing.
    void SetParent(IArrangeable* inParent) { mParent = inParent; }

    /// This node's candidate set, rebuilt first when the node is invalid.
    impl::ArrangementSet& Arrangements();

    /// Arranges the whole tree in inRect (the call goes to the root). The root does nothing unless
    /// both extents are positive and arrangement is enabled; then it keeps inRect and runs up to
    /// kArrangeMaxPasses passes, another whenever a pass left it invalid. Returns the size the last
    /// pass used, or (0, 0) when no pass ran. Exceptions of host callbacks pass through.
    geom::PointT<float> Arrange(const geom::RectT<float>& inRect);
    /// Arranges the root again in its last rectangle.
    void Rearrange();
    /// The minimum size of this node's candidate nearest the golden ratio, rebuilding it first
    /// when invalid; (0, 0) without candidates. Works whether arrangement is enabled or not.
    geom::PointT<float> BestSize();

    /// Sets the root's flag; turning it on rearranges the tree. Only the root's flag counts.
    void EnableArrangement(bool inEnable);
    /// The root's flag.
    bool ArrangementEnabled() const;

    /// Marks this node and its ancestors invalid (up to the first one already invalid) and, when
    /// arrangement is enabled, rearranges the tree once. Called while the root is inside Arrange
    /// (from a host callback), it only marks: the root's next pass rebuilds.
    void Invalidate();
    /// Invalidates every node below this one, each subtree before its parent, then this one; each
    /// of these rearranges the tree. Does nothing while arrangement is disabled.
    void InvalidateAll();

private:
    // A dynamic group hands a root's rectangle and flag on to the group that replaces it.
    friend class DynamicGroup;

    /// Rebuilds the candidate set; nothing in the base.
    virtual void RebuildSelf();
    /// The node's candidate set, without rebuilding.
    virtual impl::ArrangementSet& ArrangementsSelf() = 0;

    void RebuildIfInvalid();
    void MarkInvalid();

    bool mValidB = false;
    bool mArrangementEnabledB = true;
    // Set on the root for the duration of Arrange; an Invalidate then defers to the pass loop.
    bool mArrangingB = false;
    geom::RectT<float> mLastRect;
    IArrangeable* mParent = nullptr;
};

/// Calls inNode's VisitChildren with a copy of inVisit and returns its result.
VELMORA_API bool VisitChildren(IArrangeable& inNode, boost::function<bool(IArrangeable&)> inVisit);
VELMORA_API bool VisitChildren(const IArrangeable& inNode,
                               boost::function<bool(const IArrangeable&)> inVisit);

/// inNode's enclosing node, null for a root.
VELMORA_API IArrangeable* Parent(IArrangeable& inNode);
VELMORA_API const IArrangeable* Parent(const IArrangeable& inNode);

}  // namespace velmora::arrange
