// The layout tree's node: the arrange cycle, invalidation and enabling.
#include "velmora/arrange/IArrangeable.h"

#include "velmora/arrange/ArrangementSet.h"

namespace velmora::arrange {
namespace {

IArrangeable& Root(IArrangeable& inNode) {
    IArrangeable* node = &inNode;
    while (node->Parent() != nullptr) node = node->Parent();
    return *node;
}

const IArrangeable& Root(const IArrangeable& inNode) {
    const IArrangeable* node = &inNode;
    while (node->Parent() != nullptr) node = node->Parent();
    return *node;
}

// Disables the tree's arrangement for its lifetime when it was enabled, and enables it again at
// the end, which rearranges the tree once.
class ScopedDisableArrangement {
public:
    explicit ScopedDisableArrangement(IArrangeable& inNode)
        : mNode(inNode.ArrangementEnabled() ? &inNode : nullptr) {
        if (mNode != nullptr) mNode->EnableArrangement(false);
    }
    // The rearrange runs host callbacks, whose exceptions pass on.
    ~ScopedDisableArrangement() noexcept(false) {
        if (mNode != nullptr) mNode->EnableArrangement(true);
    }
    ScopedDisableArrangement(const ScopedDisableArrangement&) = delete;
    ScopedDisableArrangement& operator=(const ScopedDisableArrangement&) = delete;

private:
    IArrangeable* mNode;
};

// Applies a predicate to every node below the one it is given, each subtree before its root.
class PostorderTransversal {
public:
    explicit PostorderTransversal(bool (*inPredicate)(IArrangeable&)) : mPredicate(inPredicate) {}

    bool operator()(IArrangeable& inNode) const {
        if (!VisitChildren(inNode, *this)) return true;
        return mPredicate(inNode);
    }

private:
    bool (*mPredicate)(IArrangeable&);
};

bool InvalidateNode(IArrangeable& inNode) {
    inNode.Invalidate();
    return true;
}

// Clears mArrangingB again on every way out of Arrange.
class ArrangingScope {
public:
    explicit ArrangingScope(bool& inFlag) : mFlag(inFlag), mPrevious(inFlag) { mFlag = true; }
    ~ArrangingScope() { mFlag = mPrevious; }
    ArrangingScope(const ArrangingScope&) = delete;
    ArrangingScope& operator=(const ArrangingScope&) = delete;

private:
    bool& mFlag;
    bool mPrevious;
};

}  // namespace

IArrangeable::IArrangeable(IArrangeable* inParent) : mParent(inParent) {}

IArrangeable::~IArrangeable() = default;

bool IArrangeable::VisitChildren(boost::function<bool(const IArrangeable&)>) const { return true; }

bool IArrangeable::VisitChildren(boost::function<bool(IArrangeable&)>) { return true; }

void IArrangeable::RebuildSelf() {}

void IArrangeable::RebuildIfInvalid() {
    if (mValidB) return;
    RebuildSelf();
    mValidB = true;
}

impl::ArrangementSet& IArrangeable::Arrangements() {
    RebuildIfInvalid();
    return ArrangementsSelf();
}

geom::PointT<float> IArrangeable::Arrange(const geom::RectT<float>& inRect) {
    if (mParent != nullptr) return Root(*this).Arrange(inRect);
    // Written positively so that a NaN extent is refused too.
    if (!(inRect.width > 0 && inRect.height > 0 && mArrangementEnabledB)) return {0, 0};
    mLastRect = inRect;
    const ArrangingScope arranging(mArrangingB);
    geom::PointT<float> used(0, 0);
    for (int pass = 0; pass < kArrangeMaxPasses; ++pass) {
        RebuildIfInvalid();
        used = ArrangementsSelf().Arrange(inRect);
        if (mValidB) break;
    }
    return used;
}

void IArrangeable::Rearrange() {
    IArrangeable& root = Root(*this);
    root.Arrange(root.mLastRect);
}

geom::PointT<float> IArrangeable::BestSize() {
    RebuildIfInvalid();
    return ArrangementsSelf().BestSize();
}

void IArrangeable::EnableArrangement(bool inEnable) {
    IArrangeable& root = Root(*this);
    if (root.mArrangementEnabledB == inEnable) return;
    root.mArrangementEnabledB = inEnable;
    if (inEnable) root.Rearrange();
}

bool IArrangeable::ArrangementEnabled() const { return Root(*this).mArrangementEnabledB; }

void IArrangeable::MarkInvalid() {
    // An invalid node's ancestors are invalid already.
    if (mValidB && mParent != nullptr) mParent->MarkInvalid();
    mValidB = false;
}

void IArrangeable::Invalidate() {
    // Rearranging here, inside a pass, would recurse once per invalidating callback.
    if (Root(*this).mArrangingB) {
        MarkInvalid();
        return;
    }
    const ScopedDisableArrangement disabled(*this);
    MarkInvalid();
}

void IArrangeable::InvalidateAll() {
    if (!ArrangementEnabled()) return;
    arrange::VisitChildren(*this, PostorderTransversal(&InvalidateNode));
    Invalidate();
}

bool VisitChildren(IArrangeable& inNode, boost::function<bool(IArrangeable&)> inVisit) {
    return inNode.VisitChildren(inVisit);
}

bool VisitChildren(const IArrangeable& inNode, boost::function<bool(const IArrangeable&)> inVisit) {
    return inNode.VisitChildren(inVisit);
}

IArrangeable* Parent(IArrangeable& inNode) { return inNode.Parent(); }

const IArrangeable* Parent(const IArrangeable& inNode) { return inNode.Parent(); }

}  // namespace velmora::arrange
