// The arithmetic calculator: splits at the loosest operator outside parentheses, without
// recursion and without copying the sides.
#include "velmora/utility/Calculator.h"

#include "text/src/CalculatorImpl.h"
#include "text/src/NumberConversionImpl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace velmora::utility {

void impl::ValidateForCalculate(UTF16String& ioText) {
    std::erase_if(ioText, [](unsigned short inUnit) {
        switch (inUnit) {
            case '(': case ')': case '+': case '-': case '*': case '/': case '.': case ',': case '^': case 'e': case 'E':
                return false;
            default:
                return inUnit < '0' || inUnit > '9';
        }
    });
}

namespace {

// The kinds of split, in the order they are tried: the first present binds most loosely.
enum Kind : std::size_t { kExponent, kAdditive, kMultiply, kDivide, kPower, kKindCount };

// Marks an operator that a scan dropped. The input filter lets no such unit through, and the
// number reader passes over it, so a side's text reads as if the unit were gone.
constexpr unsigned short kDropped = 0xFFFF;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

constexpr bool IsOperator(unsigned short inUnit) {
    return inUnit == '+' || inUnit == '-' || inUnit == '*' || inUnit == '/' || inUnit == 'e' || inUnit == 'E' ||
           inUnit == '^';
}

constexpr bool IsDroppable(unsigned short inUnit) { return IsOperator(inUnit) && inUnit != '+' && inUnit != '-'; }

constexpr std::size_t KindOf(unsigned short inUnit) {
    switch (inUnit) {
        case 'e': case 'E': return kExponent;
        case '+': case '-': return kAdditive;
        case '*': return kMultiply;
        case '/': return kDivide;
        case '^': return kPower;
        default: return kKindCount;
    }
}

double Combine(unsigned short inOperator, double inLeft, double inRight) {
    switch (inOperator) {
        case 'e': case 'E': return inLeft * std::pow(10.0, inRight);
        case '+': return inLeft + inRight;
        case '-': return inLeft - inRight;
        case '*': return inLeft * inRight;
        case '/': return inRight == 0 ? inLeft : inLeft / inRight;
        default: return std::pow(inLeft, inRight);
    }
}

// Evaluation over one buffer. A side of a split is an index range of the text it was split
// from, and a text is scanned (operators found, misplaced ones dropped) once: a side seen again
// reuses the scan of the text it belongs to, in which it has exactly the same operators. Only
// the inside of parentheses that a side sheds is scanned anew, and a scan steps over nested
// parentheses without reading them, so every unit is scanned about once. Pending sides and
// partial values wait on heap stacks, so deep nesting costs memory, never native stack.
class Evaluator {
public:
    explicit Evaluator(UTF16String& ioText) : mText(ioText), mMatch(ioText.size(), kNone), mDroppedRun(ioText.size()) {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < mText.size(); ++i) {
            if (mText[i] == '(') {
                open.push_back(i);
            } else if (mText[i] == ')' && !open.empty()) {
                mMatch[open.back()] = i;
                open.pop_back();
            }
        }
    }

    double Run() {
        // The whole text sheds its enclosing pairs as a side does; when it must keep them, it is
        // scanned as it stands, since no scan of it exists yet.
        std::size_t begin = 0;
        std::size_t end = mText.size();
        std::size_t innermostOpen = kNone;
        std::size_t innermostClose = kNone;
        while (end - begin >= 2 && mText[begin] == '(' && mText[end - 1] == ')') {
            innermostOpen = begin++;
            innermostClose = --end;
        }
        if (innermostOpen != kNone && !Encloses(innermostOpen, innermostClose)) {
            begin = 0;
            end = mText.size();
        }
        Split(Scan(begin, end), begin, end);
        while (!mTasks.empty()) {
            const Task task = mTasks.back();
            mTasks.pop_back();
            if (task.mOperator != 0) {
                const double right = mValues.back();
                mValues.pop_back();
                mValues.back() = Combine(task.mOperator, mValues.back(), right);
            } else {
                Evaluate(task.mSegment, task.mBegin, task.mEnd);
            }
        }
        return mValues.back();
    }

private:
    // A scanned text: for each kind, where its operators sit in mOperators[kind].
    struct Segment {
        std::size_t mFirst[kKindCount];
        std::size_t mLast[kKindCount];
    };
    // Evaluate [mBegin, mEnd) of mSegment, or, with an operator, combine the two latest values.
    struct Task {
        std::size_t mBegin;
        std::size_t mEnd;
        std::size_t mSegment;
        unsigned short mOperator;
    };

    // Whether removing the pairs down to the "(" at inOpen and the ")" at inClose leaves a text
    // that never closes more than it opened: nothing inside may close that "(".
    bool Encloses(std::size_t inOpen, std::size_t inClose) const {
        return mMatch[inOpen] == kNone || mMatch[inOpen] >= inClose;
    }

    // Steps inBegin past a run of dropped units that starts there, and inEnd back past one that
    // ends before it. Sides start and end only at run boundaries.
    void SkipDropped(std::size_t& ioBegin, std::size_t& ioEnd) const {
        if (ioBegin < ioEnd && mText[ioBegin] == kDropped) ioBegin += mDroppedRun[ioBegin];
        if (ioBegin < ioEnd && mText[ioEnd - 1] == kDropped) ioEnd -= mDroppedRun[ioEnd - 1];
    }

    void Evaluate(std::size_t inSegment, std::size_t inBegin, std::size_t inEnd) {
        SkipDropped(inBegin, inEnd);
        if (inEnd - inBegin < 2) {
            Leaf(inBegin, inEnd);
            return;
        }
        std::size_t begin = inBegin;
        std::size_t end = inEnd;
        std::size_t innermostOpen = kNone;
        std::size_t innermostClose = kNone;
        while (end - begin >= 2 && mText[begin] == '(' && mText[end - 1] == ')') {
            innermostOpen = begin++;
            innermostClose = --end;
            SkipDropped(begin, end);
        }
        // A side that sheds its parentheses is a text of its own; one that must keep them has
        // the operators that its scanned text found in it.
        if (innermostOpen != kNone && Encloses(innermostOpen, innermostClose)) {
            Split(Scan(innermostOpen + 1, innermostClose), innermostOpen + 1, innermostClose);
        } else {
            Split(inSegment, inBegin, inEnd);
        }
    }

    void Leaf(std::size_t inBegin, std::size_t inEnd) {
        const unsigned short* units = mText.data();
        mValues.push_back(impl::ReadNumber(units + inBegin, units + inEnd, true, kDropped));
    }

    // Splits [inBegin, inEnd) at the rightmost operator of the first kind present in it.
    void Split(std::size_t inSegment, std::size_t inBegin, std::size_t inEnd) {
        const Segment& segment = mSegments[inSegment];
        for (std::size_t kind = 0; kind < kKindCount; ++kind) {
            const auto first = mOperators[kind].begin() + static_cast<std::ptrdiff_t>(segment.mFirst[kind]);
            const auto last = mOperators[kind].begin() + static_cast<std::ptrdiff_t>(segment.mLast[kind]);
            const auto after = std::lower_bound(first, last, inEnd);
            if (after == first || *(after - 1) < inBegin) continue;
            const std::size_t at = *(after - 1);
            mTasks.push_back({0, 0, 0, mText[at]});
            mTasks.push_back({at + 1, inEnd, inSegment, 0});
            mTasks.push_back({inBegin, at, inSegment, 0});
            return;
        }
        Leaf(inBegin, inEnd);
    }

    // Finds the operators outside parentheses in [inBegin, inEnd) and drops each "*", "/", "^",
    // "e" or "E" that stands first or right after an operator. Returns the new segment.
    std::size_t Scan(std::size_t inBegin, std::size_t inEnd) {
        Segment segment;
        for (std::size_t kind = 0; kind < kKindCount; ++kind) segment.mFirst[kind] = mOperators[kind].size();
        long depth = 0;
        unsigned short previous = 0;  // the unit before, as the text had it
        std::size_t runStart = kNone;
        std::size_t i = inBegin;
        while (i < inEnd) {
            const unsigned short unit = mText[i];
            if (depth == 0 && IsDroppable(unit) && (i == inBegin || IsOperator(previous))) {
                if (runStart == kNone) runStart = i;
                mText[i] = kDropped;
                previous = unit;
                ++i;
                continue;
            }
            CloseRun(runStart, i);
            if (depth == 0 && unit == '(') {
                // A pair inside this text is read only when a side sheds it.
                const std::size_t close = mMatch[i];
                if (close == kNone || close >= inEnd) break;
                previous = ')';
                i = close + 1;
                continue;
            }
            if (unit == '(') {
                ++depth;
            } else if (unit == ')') {
                // Only the whole text can close more than it opened; what follows then stands
                // outside until a "(" brings the depth back to 0.
                --depth;
            } else if (depth == 0) {
                const std::size_t kind = KindOf(unit);
                if (kind != kKindCount) mOperators[kind].push_back(i);
            }
            previous = unit;
            ++i;
        }
        CloseRun(runStart, i);
        for (std::size_t kind = 0; kind < kKindCount; ++kind) segment.mLast[kind] = mOperators[kind].size();
        mSegments.push_back(segment);
        return mSegments.size() - 1;
    }

    void CloseRun(std::size_t& ioRunStart, std::size_t inEnd) {
        if (ioRunStart == kNone) return;
        const std::size_t length = inEnd - ioRunStart;
        mDroppedRun[ioRunStart] = length;
        mDroppedRun[inEnd - 1] = length;
        ioRunStart = kNone;
    }

    UTF16String& mText;
    std::vector<std::size_t> mMatch;       // for each "(": its ")", or kNone
    std::vector<std::size_t> mDroppedRun;  // at both ends of a run of dropped units: its length
    std::vector<std::size_t> mOperators[kKindCount];
    std::vector<Segment> mSegments;
    std::vector<Task> mTasks;
    std::vector<double> mValues;
};

}  // namespace

double Calculate(UTF16String inText) {
    impl::FoldWidePunctuation(inText);
    impl::ValidateForCalculate(inText);
    if (inText.size() < 2) return impl::ReadNumber(inText.data(), inText.data() + inText.size(), true);
    return Evaluator(inText).Run();
}

}  // namespace velmora::utility
