// Leaves of the layout tree and their one candidate.
#include "velmora/arrange/Single.h"

namespace velmora::arrange {
namespace {

// Reads the leaf once, in this order; only the expanded sizes are asked again at each call.
class SingleArrangement final : public impl::IArrangement {
public:
    // Margins are folded into the stored sizes here, so callers compare outer sizes. With margins
    // of 2 left and 3 right and a natural width of 10, mHorizontalMargins is 5 and mNaturalWidth
    // is 15.
    explicit SingleArrangement(Single& inLeaf)
        : mLeaf(&inLeaf),
          mHorizontallyExpandableB(inLeaf.HorizontallyExpandable()),
          mVerticallyExpandableB(inLeaf.VerticallyExpandable()),
          mLeftMargin(inLeaf.LeftMargin()),
          mTopMargin(inLeaf.TopMargin()),
          mHorizontalMargins(static_cast<float>(static_cast<double>(inLeaf.RightMargin()) + mLeftMargin)),
          mVerticalMargins(static_cast<float>(static_cast<double>(inLeaf.BottomMargin()) + mTopMargin)),
          mMinWidth(AddMargins(inLeaf.MinWidth(), mHorizontalMargins)),
          mMinHeight(AddMargins(inLeaf.MinHeight(), mVerticalMargins)),
          mNaturalWidth(AddMargins(inLeaf.NaturalWidth(), mHorizontalMargins)),
          mNaturalHeight(AddMargins(inLeaf.NaturalHeight(), mVerticalMargins)) {}

    // Returns the leaf's size with its margins, so that a row or column advances past them.
    geom::PointT<float> Arrange(const geom::RectT<float>& inRect) override {
        // The leaf is given the inner rectangle: with the same margins, x 10 and width 50 become x
        // 12 and width 45. Nothing is clamped, so a width of 3 would reach the leaf as -2.
        const geom::PointT<float> used =
            mLeaf->ArrangeSelf({static_cast<float>(static_cast<double>(inRect.x) + mLeftMargin),
                                static_cast<float>(static_cast<double>(inRect.y) + mTopMargin),
                                SubtractMargins(inRect.width, mHorizontalMargins),
                                SubtractMargins(inRect.height, mVerticalMargins)});
        return {AddMargins(used.x, mHorizontalMargins), AddMargins(used.y, mVerticalMargins)};
    }
    bool HorizontallyExpandable() override { return mHorizontallyExpandableB; }
    bool VerticallyExpandable() override { return mVerticallyExpandableB; }
    float MinWidth() override { return mMinWidth; }
    float MinHeight() override { return mMinHeight; }
    float NaturalWidth() override { return mNaturalWidth; }
    float NaturalHeight() override { return mNaturalHeight; }
    // The leaf sees the offer without its margins, and they are added back to its answer. With
    // margins of 5 and an offer of 50, a leaf that takes all it is offered answers 45, which gives
    // 50 again.
    float ExpandedWidth(float inOffered) override {
        return AddMargins(mLeaf->ExpandedWidth(SubtractMargins(inOffered, mHorizontalMargins)),
                          mHorizontalMargins);
    }
    float ExpandedHeight(float inOffered) override {
        return AddMargins(mLeaf->ExpandedHeight(SubtractMargins(inOffered, mVerticalMargins)),
                          mVerticalMargins);
    }

private:
    static float AddMargins(float inSize, float inMargins) {
        return static_cast<float>(static_cast<double>(inSize) + inMargins);
    }
    static float SubtractMargins(float inSize, float inMargins) {
        return static_cast<float>(static_cast<double>(inSize) - inMargins);
    }

    // Not owned: the leaf's mArrangements holds this candidate, which must not be used once the
    // leaf is gone.
    Single* mLeaf;
    bool mHorizontallyExpandableB;
    bool mVerticallyExpandableB;
    float mLeftMargin;
    float mTopMargin;
    // Members are initialised in the order declared here, so both margin sums must stay above the
    // sizes that add them.
    float mHorizontalMargins;
    float mVerticalMargins;
    float mMinWidth;
    float mMinHeight;
    float mNaturalWidth;
    float mNaturalHeight;
};

}  // namespace

// The node part is built by the most derived class, which may not pass inParent on.
Single::Single(IArrangeable* inParent) : IArrangeable(inParent) {
    // A null parent is skipped so that it cannot erase one the most derived class has already
    // given the node.
    if (inParent != nullptr) SetParent(inParent);
}

Single::~Single() = default;

// A leaf that overrides just its natural size reports that size as its minimum too.
float Single::MinWidth() const { return NaturalWidth(); }
float Single::MinHeight() const { return NaturalHeight(); }
float Single::ExpandedWidth(float inOffered) const {
    // A leaf that cannot expand ignores the offer and keeps its natural width.
    return HorizontallyExpandable() ? inOffered : NaturalWidth();
}
float Single::ExpandedHeight(float inOffered) const {
    return VerticallyExpandable() ? inOffered : NaturalHeight();
}
bool Single::HorizontallyExpandable() const { return false; }
bool Single::VerticallyExpandable() const { return false; }
float Single::LeftMargin() const { return 0; }
float Single::RightMargin() const { return 0; }
float Single::TopMargin() const { return 0; }
float Single::BottomMargin() const { return 0; }

// RebuildIfInvalid calls this while the node is invalid, so a changed margin, minimum or natural
// size shows up in the candidate only after an Invalidate. Clearing first keeps repeated rebuilds
// from piling up candidates.
void Single::RebuildSelf() {
    mArrangements.Clear();
    mArrangements.AddArrangement(impl::ArrangementPtr(new SingleArrangement(*this)));
}

// Does not rebuild; the callers in IArrangeable run RebuildIfInvalid first.
impl::ArrangementSet& Single::ArrangementsSelf() { return mArrangements; }

}  // namespace velmora::arrange
