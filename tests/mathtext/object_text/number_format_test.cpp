/*
 * Checks how numbers are shown, both as nodes of a formatted-text tree and as plain text. For the
 * nodes, SetUp makes a row with a text node and a list of slots: slot 0 holds the text, slot 1 the
 * choice of alternatives, made when first needed, and slot 2 the exponent text. Later calls
 * rewrite the same nodes, and the tests read them through textOf and shownAlternative. Several
 * tables run in the C locale and again with a decimal comma.
 */
#include "mathtext/object_text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../mfs_markup_fixture.h"
#include "core/styles/display_metrics.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/model_test_support.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/comma_locale.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kExactPi = 3.14159265358979323846;

std::u16string textOf(const MfsNode* node) {
    std::int32_t length = 0;
    const char16_t* text = getMfsText(node, &length);
    return std::u16string(text != nullptr ? text : u"", static_cast<std::size_t>(length));
}

// With the decimal point put in: "2.50" reads "2,50" under a decimal comma.
std::u16string localised(std::u16string text) {
    for (char16_t& unit : text) {
        unit = unit == u'.' ? decimalSeparator() : unit;
    }
    return text;
}

class NumberFormatTest : public testing::SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        ASSERT_NE(newListWithCount(kValueSlotCount, &slots, kValueSlotCount), 0);
        for (int i = 0; i < kValueSlotCount; ++i) {
            // An empty slot reads as null, which is how the tests see that the alternatives have
            // not been made yet.
            listItems(slots, nullptr)[i] = 0;
        }
        owner.reset(newMfsNode(kMfsRow, nullptr, 0));
        MfsNode* text = nullptr;
        // The new node is also stored in slot 0, which is where the tests read it.
        ASSERT_TRUE(newValueTextNode(owner.get(), &text, slots, 0));
    }
    void TearDown() override {
        // The slots hold plain pointers to nodes that the row owns, so freeing the row frees the
        // nodes, and the list goes after it.
        owner.reset();
        freeList(&slots);
        testing::dropCommaLocalePath();
        SketchTest::TearDown();
    }

    MfsNode* slot(int i) const { return listPointer<MfsNode>(slots, i); }
    // Gives 0 when the alternatives were never made. The tests compare that with
    // kNoValueAlternative, so the constant has to be 0.
    std::int32_t shownAlternative() const {
        std::int32_t index = 0;
        if (slot(1) != nullptr) {
            getMfsChoice(slot(1), &index);
        }
        return index;
    }

    // Every case twice: in the C locale and under a decimal comma.
    template <typename Body>
    void inBothLocales(Body body) {
        // The C locale goes first because the decimal comma, once learnt, stays for the rest of
        // the test. Where no comma locale can be built, the second run is left out without a
        // failure.
        body();
        if (!testing::buildCommaLocale()) {
            return;
        }
        testing::learnDecimalComma();
        ASSERT_EQ(decimalSeparator(), u',');
        body();
    }

    ListRef slots = 0;
    MfsTreePtr owner;
};

TEST_F(NumberFormatTest, ValueDisplaysByTermStyle) {
    struct Case {
        double value;
        int precision;
        int style;
        const char16_t* text;
        std::int32_t alternative;
        const char16_t* exponent;
    };
    // The nodes are reused from row to row, so a plain number after a scientific one also shows
    // that the alternative is switched off again. 3.26e7 at one place becomes 3.3 with exponent 7,
    // while 1000000 is still written out. A coefficient of 1 or -1 shows just its sign, or nothing
    // when it leads and is 1. -0.0004 loses its sign as a plain number but keeps the minus as an
    // added constant, where it joins the terms.
    const Case cases[] = {
        {-0.0004, 3, kPlainNumber, u"0.000", kNoValueAlternative, nullptr},
        {-0.0006, 3, kPlainNumber, u"\u20130.001", kNoValueAlternative, nullptr},
        {-0.0004, 3, kAddedConstant, u" \u2013 0.000", kNoValueAlternative, nullptr},
        {2.5e6, 2, kPlainNumber, u"2.50", kScientificAlternative, u"6"},
        {3.26e7, 1, kPlainNumber, u"3.3", kScientificAlternative, u"7"},
        {-4.0e12, 0, kPlainNumber, u"\u20134", kScientificAlternative, u"12"},
        {1234567.0, kGeneralPrecision, kPlainNumber, u"1.23457", kScientificAlternative, u"6"},
        {1e-7, 2, kPlainNumber, u"0.00", kNoValueAlternative, nullptr},
        {-1, 2, kFollowingCoefficient, u" \u2013 ", kNoValueAlternative, nullptr},
        {1, 2, kFollowingCoefficient, u" + ", kNoValueAlternative, nullptr},
        {-1, 2, kLeadingCoefficient, u"\u2013", kNoValueAlternative, nullptr},
        {1, 2, kLeadingCoefficient, u"", kNoValueAlternative, nullptr},
        {0, 2, kAddedConstant, u"", kNoValueAlternative, nullptr},
        {1.5, 2, kFollowingCoefficient, u" + 1.50", kNoValueAlternative, nullptr},
        {-1.5, 0, kPlainNumber, u"\u20132", kNoValueAlternative, nullptr},
        {1000000, 1, kPlainNumber, u"1000000.0", kNoValueAlternative, nullptr},
        {kInfinity, 2, kAddedConstant, u" + ", kInfinityAlternative, nullptr},
        {-kInfinity, 2, kPlainNumber, u"\u2013", kInfinityAlternative, nullptr},
        // A negative number that prints as zero shows no sign, at every precision.
        {-0.4, 0, kPlainNumber, u"0", kNoValueAlternative, nullptr},
        {-1e-9, 8, kPlainNumber, u"0.00000000", kNoValueAlternative, nullptr},
        {kNaN, 2, kPlainNumber, u"undefined", kNoValueAlternative, nullptr},
        {kNaN, kGeneralPrecision, kAddedConstant, u"undefined", kNoValueAlternative, nullptr},
    };
    inBothLocales([&] {
        for (const Case& c : cases) {
            setValueMfsNumber(slots, c.value, 0, c.precision, c.style);
            EXPECT_EQ(textOf(slot(0)), localised(c.text)) << c.value << " style " << c.style;
            EXPECT_EQ(shownAlternative(), c.alternative) << c.value;
            if (c.exponent != nullptr) {
                EXPECT_EQ(textOf(slot(2)), c.exponent) << c.value;
            }
        }
    });
}

// Values are printed without the C library's printer; the digits must be the
// ones it gives, halfway cases aside (below).
TEST_F(NumberFormatTest, FixedDigitsAreThoseOfTheCPrinter) {
    std::vector<double> values = {0.26,       1.76,   0.1263, -0.06261, 1e-7,
                                  123456.789, 1e-300, 5e-324, 0.999994, -999999.99};
    // Marks where the hand-picked values end: they are tried up to 15 places, the random ones up
    // to 7.
    const std::size_t chosen = values.size();
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    for (int i = 0; i < 200; ++i) {
        values.push_back(spread(random));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        // A random value reads with 15 digits or more: to 7 places it is no half.
        for (int precision = 0; precision <= (i < chosen ? 15 : 7); ++precision) {
            // Large enough: these values print as at most 7 digits, a point and 15 places.
            char printed[64];
            std::snprintf(printed, sizeof printed, "%.*f", precision, std::fabs(value));
            // A negative value printed as zero shows no sign.
            const bool zero = std::string(printed).find_first_of("123456789") == std::string::npos;
            // The sign is added here because the display uses U+2013, not the printer's hyphen.
            // -0.06261 at 0 places prints as 0 and has no sign; at 1 place it prints as 0.1 and
            // needs one.
            std::u16string expected = value < 0 && !zero ? u"\u2013" : u"";
            for (const char* at = printed; *at != 0; ++at) {
                expected += static_cast<char16_t>(*at);
            }
            setValueMfsNumber(slots, value, 0, precision, kPlainNumber);
            ASSERT_EQ(textOf(slot(0)), expected) << value << " at " << precision;
        }
    }
}

// A value that reads as a half of the last shown digit rounds away from
// zero, as a pupil rounds it: 3.0625 to three places is 3.063, not the
// even 3.062 of the C printer; so do the values that are halves only as
// read (2.675 is a little less in binary).
TEST_F(NumberFormatTest, HalvesRoundAwayFromZero) {
    struct Case {
        double value;
        int precision;
        const char16_t* shown;  // the value display
        const char16_t* plain;  // plain text by precision
    };
    // The two texts differ only in the sign: U+2013 in the display, a hyphen in plain text.
    // Rounding may carry through a run of nines: 9.5 gives 10, and 999999.5 gives 1000000, still
    // written out in full.
    const Case cases[] = {
        {3.0625, 3, u"3.063", u"3.063"},
        {-3.0625, 3, u"\u20133.063", u"-3.063"},
        {0.5, 0, u"1", u"1"},
        {2.5, 0, u"3", u"3"},
        {-0.5, 0, u"\u20131", u"-1"},
        {0.125, 2, u"0.13", u"0.13"},
        {2.675, 2, u"2.68", u"2.68"},
        {1.005, 2, u"1.01", u"1.01"},
        {0.045, 2, u"0.05", u"0.05"},
        {9.5, 0, u"10", u"10"},
        {999999.5, 0, u"1000000", u"1000000"},
        {0.999995, 5, u"1.00000", u"1.00000"},
        {-0.0005, 3, u"\u20130.001", u"-0.001"},
        // Not halves: the printer's rounding.
        {3.06249, 3, u"3.062", u"3.062"},
        {2.6751, 2, u"2.68", u"2.68"},
    };
    inBothLocales([&] {
        for (const Case& c : cases) {
            setValueMfsNumber(slots, c.value, 0, c.precision, kPlainNumber);
            EXPECT_EQ(textOf(slot(0)), localised(c.shown)) << c.value << " at " << c.precision;
            char16_t out[64];
            const std::size_t count = printValueNumber(out, 64, c.value, c.precision);
            EXPECT_EQ(std::u16string(out, count), localised(c.plain)) << c.value;
        }
        // The plain text of a value that chooses its own decimals.
        char16_t out[32];
        // With a minimum of 0 the function picks three places for this value, and the half rounds
        // up as in the table.
        const std::size_t count = formatNumberOrPiText(out, 3.0625, 32, 0);
        EXPECT_EQ(std::u16string(out, count), localised(u"3.063"));
    });
}

TEST_F(NumberFormatTest, AlternativesAreMadeOnceAndFollowTheText) {
    EXPECT_EQ(slot(1), nullptr);  // small values never make them
    setValueMfsNumber(slots, 12.5, 0, 2, kPlainNumber);
    EXPECT_EQ(slot(1), nullptr);
    setValueMfsNumber(slots, 2e9, 0, 2, kPlainNumber);
    // Kept to show that later calls switch this node and do not build another in its place.
    MfsNode* const alternatives = slot(1);
    ASSERT_NE(alternatives, nullptr);
    EXPECT_EQ(slot(0)->nextSibling, alternatives);
    EXPECT_EQ(alternatives->parent, owner.get());
    for (int i = 0; i < 1000; ++i) {
        // Even rounds are scientific and odd ones minus infinity; the last, 999, is odd, hence the
        // infinity alternative expected below.
        setValueMfsNumber(slots, i % 2 == 0 ? 3e8 + i : -kInfinity, 0, 2, kPlainNumber);
        ASSERT_EQ(slot(1), alternatives);
    }
    EXPECT_EQ(shownAlternative(), kInfinityAlternative);
    setValueMfsNumber(slots, 3.5, 0, 2, kPlainNumber);
    EXPECT_EQ(shownAlternative(), kNoValueAlternative);
}

TEST_F(NumberFormatTest, PiFractionsShowNumeratorAndDenominator) {
    ASSERT_EQ(setValueMfsPiFraction(slots, 0, 2, 3, true), 1);
    // The sign goes into the text of slot 0 and the unsigned fraction into the alternative, where
    // pi is the symbol 70 in hexadecimal, 112.
    EXPECT_EQ(textOf(slot(0)), u"\u2013");
    EXPECT_EQ(shownAlternative(), kPiFractionAlternative);
    std::int32_t index = 0;
    EXPECT_EQ(testing::narrow(testing::writeMarkup(getMfsChoice(slot(1), &index))),
              "<S+1</<H<T1x2><!70>><T1x3>>>");
    ASSERT_EQ(setValueMfsPiFraction(slots, 0, 1, 1, false), 1);
    // 1/1 needs no fraction bar, and its numerator of 1 is left as an empty run, so it reads as pi
    // alone.
    EXPECT_EQ(textOf(slot(0)), u"");
    EXPECT_EQ(testing::narrow(testing::writeMarkup(getMfsChoice(slot(1), &index))),
              "<H<T''><!70>>");
    EXPECT_EQ(index, kPiMultipleAlternative);
}

TEST_F(NumberFormatTest, NewValueMfsChoosesPiOnlyWhenAllowed) {
    MfsTreePtr pi(newValueMfs(kExactPi / 4, 2, true));
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(testing::narrow(testing::writeMarkup(pi.get())).find("<!70>") != std::string::npos,
              true);
    MfsTreePtr plain(newValueMfs(kExactPi / 4, 2, false));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(testing::narrow(testing::writeMarkup(plain.get())), "<H<T4x0.79>>");
}

TEST_F(NumberFormatTest, FindPiFraction) {
    struct Case {
        double value;
        bool found;
        int numerator;
        int denominator;
        bool negative;
    };
    // A value need only be near a multiple of pi / 12: 2.0944 is about 0.000005 from 2 pi / 3 and
    // is found, while 0.01 off is not. Fractions come back reduced, so ten twelfths is 5/6. 1e9 pi
    // would be 12e9 twelfths, more than a 32-bit int holds, so it must be turned down and not
    // converted.
    const Case cases[] = {
        {0.7853981634, true, 1, 4, false},
        {0, false, 0, 0, false},
        {-3.1416, true, 1, 1, true},
        {2.0944, true, 2, 3, false},
        {3 * kExactPi, true, 3, 1, false},
        {-kExactPi / 12, true, 1, 12, true},
        {5 * kExactPi / 6, true, 5, 6, false},
        {7 * kExactPi / 12, true, 7, 12, false},
        {2, false, 0, 0, false},  // whole numbers never are
        {0.7853981634 + 0.01, false, 0, 0, false},
        // Past the range of a whole count of twelfths: fail, not overflow.
        {1e9 * kExactPi + 0.5, false, 0, 0, false},
        {-5.6e8 - 0.25, false, 0, 0, false},
        {kInfinity, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        PiFraction fraction;
        EXPECT_EQ(findPiFraction(c.value, &fraction), c.found) << c.value;
        if (c.found) {
            EXPECT_EQ(fraction.numerator, c.numerator) << c.value;
            EXPECT_EQ(fraction.denominator, c.denominator) << c.value;
            EXPECT_EQ(fraction.negative, c.negative) << c.value;
        }
    }
}

TEST_F(NumberFormatTest, PlainTextOfNumbersAndPiFractions) {
    struct Case {
        double value;
        std::size_t capacity;
        // The least number of decimals: 3 with a minimum of 2 reads 3.00, and with 0 it reads 3.
        int minimum;
        const char16_t* text;
    };
    // Small values get more places to keep two significant digits: 0.0123 reads 0.012 and 0.000123
    // reads 0.00012. A negative value too small to show reads as zero without a sign.
    const Case cases[] = {
        {2.5, 32, 0, u"2.5"},
        {3, 32, 0, u"3"},
        {0.0123, 32, 0, u"0.012"},
        {0.00123, 32, 0, u"0.0012"},
        {0.000123, 32, 0, u"0.00012"},
        {3, 32, 2, u"3.00"},
        {kExactPi / 4, 32, 0, u"\u03c0/4"},
        {-2 * kExactPi / 3, 32, 0, u"-2\u03c0/3"},
        {-2 * kExactPi / 3, 4, 0, u"-2\u03c0"},
        {1.5, 2, 0, u"1."},  // cut to the capacity
        {-1e-20, 32, 0, u"0"},
        {-0.0000001, 32, 2, u"0.00"},
        {kNaN, 32, 0, u"undefined"},
    };
    inBothLocales([&] {
        for (const Case& c : cases) {
            std::u16string out(c.capacity, u'#');
            // The buffer has exactly the capacity and is then resized to the returned count, so a
            // wrong count or a # left unwritten shows up in the comparison.
            out.resize(formatNumberOrPiText(out.data(), c.value, c.capacity, c.minimum));
            EXPECT_EQ(out, localised(c.text)) << c.value;
        }
    });
}

TEST_F(NumberFormatTest, PlainTextByPrecision) {
    struct Case {
        double value;
        int precision;
        const char16_t* text;
    };
    // A fixed precision drops the sign of a number that prints as zero, but the general one writes
    // -1e-7 in exponent form and keeps it.
    const Case cases[] = {
        {2.5, 2, u"2.50"},
        {-2.4, 0, u"-2"},
        {-0.0001, 2, u"0.00"},
        {-0.4, 0, u"0"},
        {-1e-7, kGeneralPrecision, u"-1e-07"},
        {kNaN, 2, u"undefined"},
        {kNaN, kGeneralPrecision, u"undefined"},
    };
    inBothLocales([&] {
        for (const Case& c : cases) {
            char16_t out[64];
            const std::size_t count = printValueNumber(out, 64, c.value, c.precision);
            EXPECT_EQ(std::u16string(out, count), localised(c.text)) << c.value;
        }
    });
}

}  // namespace
}  // namespace trellion
