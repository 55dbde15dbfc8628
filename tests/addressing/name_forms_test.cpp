// The three personal-name forms on the examples that show each rule.
#include "gateway/addressing/name_forms.h"

#include <gtest/gtest.h>

namespace zv::gateway::addressing {
namespace {

// Checks the name conversions by table: each table test walks its own list of pairs, passes the
// input to one conversion and compares the whole result. The pairs are independent and a mismatch
// does not stop the loop, so a run reports every failing pair, labelled with its input. The last
// test has no expected texts; it bounds the length of what the reordering conversions return for
// long and odd strings.
struct NameCase {
    std::string input;
    std::string expected;
};

TEST(NameFormsTest, Preparation) {
    // A letter is raised after a blank, an apostrophe, a hyphen, the Mc prefix or the byte 0xFF,
    // but not after a comma, hence "Smith,john". The 0xFF literals are split in two because the b
    // that follows is a hex digit and would be read as part of the escape.
    const NameCase cases[] = {
        {"  john   smith ", "John Smith"},
        {"angus mcdonald iii", "Angus McDonald Iii"},
        {"mary o'brien-jones", "Mary O'Brien-Jones"},
        {"JOHN SMITH", "JOHN SMITH"},
        {"smith,john", "Smith,john"},
        {"Mc", "Mc"},
        {"a\xFF"
         "b",
         "A\xFF"
         "B"},
        {"", ""},
        {"    ", ""},
        {"\xe9mile zola", "\xe9mile Zola"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(prepareName(c.input), c.expected) << c.input;
    }
}

TEST(NameFormsTest, LastNameFirstCompact) {
    // A closing suffix moves behind the first names: "john paul smith jr" becomes "Smith,John Paul
    // Jr.", with the dot added, while Iii and Iv turn into capitals without one. When a single
    // name stands before the suffix, as in "Cher Jr", nothing is swapped, and a comma already in
    // the input also prevents the swap.
    const NameCase cases[] = {
        {"  john   smith ", "Smith,John"},
        {"mary o'brien-jones", "O'Brien-Jones,Mary"},
        {"angus mcdonald iii", "McDonald,Angus III"},
        {"Ludwig Van Der Berg", "Van Der Berg,Ludwig"},
        {"John Smith (Sales)", "Smith,John (Sales)"},
        {"Cher Jr", "Cher Jr."},
        {"Van Halen", "Van Halen"},
        {"John Smith, Jr", "John Smith, Jr"},
        {"john paul smith jr", "Smith,John Paul Jr."},
        {"John Smith Jr.", "Smith,John Jr."},
        {"John Smith SR", "Smith,John SR."},
        {"John Smith IV", "Smith,John IV"},
        {"John Smith Iv", "Smith,John IV"},
        {"John Smith - Manager", "Smith,John - Manager"},
        {"John Smith Jrx", "Jrx,John Smith"},
        {"Jean St. Pierre", "St. Pierre,Jean"},
        {"Anna De Vries", "De Vries,Anna"},
        // Only the first occurrence of a particle is examined.
        {"Dennis De Vito", "Vito,Dennis De"},
        {"Plain", "Plain"},
        {"", ""},
    };
    for (const NameCase& c : cases) {
        std::string result = toLastNameFirstCompact(c.input);
        EXPECT_EQ(result, c.expected) << c.input;
        EXPECT_EQ(result.find(kGlueByte), std::string::npos) << c.input;
    }
}

TEST(NameFormsTest, LastNameFirst) {
    const NameCase cases[] = {
        {"  john   smith ", "Smith, John"},
        {"Smith,John", "Smith, John"},
        {"Smith, John", "Smith, John"},
        {"Cher", "Cher"},
        {"Ludwig Van Der Berg", "Van Der Berg, Ludwig"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(toLastNameFirst(c.input), c.expected) << c.input;
    }
}

TEST(NameFormsTest, FirstNameFirst) {
    // A suffix is set apart when two or more first names precede it: in "Smith, John Paul Jr" it
    // ends up after Smith, but in "Smith, John Jr" it counts as a name and stays before Smith. An
    // empty first name still leaves the joining blank, giving " Smith".
    const NameCase cases[] = {
        {"JOHN SMITH", "JOHN SMITH"},
        {"Smith, John", "John Smith"},
        {"smith,john", "john Smith"},
        {"Smith, John Paul Jr", "John Paul Smith Jr."},
        {"Smith, John Jr", "John Jr Smith"},
        {"Smith, John Paul III", "John Paul Smith III"},
        {"Smith, Ann Lee (Sales)", "Ann Lee Smith (Sales)"},
        {"Smith, Ann Lee Mary Jr.", "Ann Lee Mary Smith Jr."},
        {"Smith,", " Smith"},
        {"Van\xFF"
         "Der, Ann",
         "Ann Van Der"},
        {"smith, john", "John Smith"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(toFirstNameFirst(c.input), c.expected) << c.input;
    }
}

TEST(NameFormsTest, LongAndOddInputIsHandled) {
    std::string junk;
    for (int i = 0; i < 3000; ++i) {
        // Since 53 is odd, the product runs through all 256 byte values before it repeats, so 3000
        // characters hold each value at least eleven times, NUL and 0xFF included.
        junk.push_back(static_cast<char>((i * 53) % 256));
    }
    for (const std::string& name :
         {junk, std::string(2000, ' '), std::string(2000, '\xFF'), std::string(500, ',') + " Jr"}) {
        EXPECT_LE(toLastNameFirstCompact(name).size(), name.size() + 10);
        // The bound is one byte wider than for the compact form, which puts no blank after its
        // comma.
        EXPECT_LE(toLastNameFirst(name).size(), name.size() + 11);
        EXPECT_LE(toFirstNameFirst(name).size(), name.size() + 10);
    }
}

}  // namespace
}  // namespace zv::gateway::addressing
