// The list editors: the mapping, directory partner and workgroup tables as
// loaded and written back byte for byte, adding, editing and deleting rows,
// the entry forms' checks, the host files a mapping change deletes, tables
// that cannot be read or written, and the gateway selection list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "config/list_editors.h"
#include "screens_site.h"

namespace zv::config {
namespace {

using testing::operator+;
using testing::replaceWith;
using testing::ScreenSite;
using testing::typed;

using Keys = std::vector<ui::Key>;

// Each file holds a single "x", so hostFilesLeft can later tell an untouched host (3) from one
// whose files an editor deleted (0).
void writeHostFiles(ScreenSite& site, const std::string& host) {
    for (const char* extension : {".TAB", ".ZVI", ".ZVD"}) {
        site.writePublic(host + extension, "x");
    }
}

// Counts from 0 to 3. The tests expect one end or the other, so a 1 or 2 would show that only part
// of a host's files was deleted.
int hostFilesLeft(ScreenSite& site, const std::string& host) {
    int left = 0;
    for (const char* extension : {".TAB", ".ZVI", ".ZVD"}) {
        left += site.publicExists(host + extension) ? 1 : 0;
    }
    return left;
}

// Nothing is edited here: one Esc leaves the list, and that alone rewrites the file in its normal
// form, with 0xFF between the fields and CR LF after each row.
TEST(ListsMappingEditor, LinesLoadInBothFormsAndAreWrittenBackWithMarks) {
    ScreenSite site;
    // The input mixes the cases the loader has to take: 0xFF marks with a blank before the
    // workgroup, fields parted by runs of blanks, an empty line, a row without a workgroup, and a
    // 30-character post office name ended by LF alone.
    site.writePublic("ZVCCMAIL.MAP",
                     "SALES\xFFHOST1\xFF SALES GROUP\r\n"
                     "SALES2   HOST2  SALES GROUP2\r\n"
                     "\r\n"
                     "EAST HOST3\r\n"
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234\xFFHOST4\xFFWG4\n");
    site.terminal.addKeys({ui::kKeyEsc});
    runMappingList(site.session);
    // The blank before SALES GROUP and the empty line are gone, EAST takes its host HOST3 as
    // workgroup, and the 30-character name is cut to its first 25, ending in Y.
    EXPECT_EQ(site.publicFile("ZVCCMAIL.MAP"),
              "SALES\xFFHOST1\xFFSALES GROUP\r\n"
              "SALES2\xFFHOST2\xFFSALES GROUP2\r\n"
              "EAST\xFFHOST3\xFFHOST3\r\n"
              "ABCDEFGHIJKLMNOPQRSTUVWXY\xFFHOST4\xFFWG4\r\n");
    // at(n) is the screen as it stood when key n was read, counted from 0, so at(0) is the list
    // before any key has acted.
    const ui::Screen& shown = site.at(0);
    EXPECT_TRUE(ScreenSite::shows(shown, "[ cc:Mail to MHS Name Mappings ]"));
    EXPECT_EQ(shown.text(5, 2, 52), " cc:Mail Post Office        MHS Host   MHS Workgroup");
    // The list row carries the 0xFF marks too. Two blanks stand before SALES GROUP but one before
    // HOST1, although the file gets the workgroup without a leading blank.
    EXPECT_EQ(shown.text(6, 2, 76),
              " SALES                    \xFF HOST1   \xFF  SALES GROUP                        "
              "\xFF ");
    EXPECT_TRUE(ScreenSite::shows(
        shown, "Esc=Return       Enter=Modify       Ins=Add       Del=Delete       F1=Help"));
}

TEST(ListsMappingEditor, AnEmptyTableStartsWithTheDefaultPostOfficeRow) {
    ScreenSite site;
    // The post office name of the default row comes from this setting; the host and the workgroup
    // are both the gateway's name, GW.
    site.writePublic("ZVCCMAIL.INI", "cc:Mail-Post-Office-Name=MAINPO\r\n");
    site.writePublic("ZVCCMAIL.MAP", "");
    // Esc is enough to store the default row, since leaving the list writes the table even when
    // the user changed nothing.
    site.terminal.addKeys({ui::kKeyEsc});
    runMappingList(site.session);
    EXPECT_EQ(site.publicFile("ZVCCMAIL.MAP"), "MAINPO\xFFGW\xFFGW\r\n");
}

// A table of the default row and one more; the keys run in the list.
struct MappingCase {
    const char* what;
    // Keys up to the end of the edit; the loop adds the Esc that leaves the list and so writes the
    // table.
    Keys keys;
    std::string table;     // ZVCCMAIL.MAP afterwards
    int host1FilesLeft;    // HOST1.TAB/.ZVI/.ZVD
    int newHostFilesLeft;  // NEWH.TAB/.ZVI/.ZVD
    int gatewayFilesLeft;  // GW.TAB/.ZVI/.ZVD
};

TEST(ListsMappingEditor, RowsAddedEditedAndDeleted) {
    // The list opens on the MAINPO row, so a case that starts with Down works on SALES and one
    // that starts with Enter or Del works on the default row.
    const std::string start = "MAINPO\xFFGW\xFFGW\r\nSALES\xFFHOST1\xFFOLD\r\n";
    // Enter moves to the next field inside the form, while in the list it opens the form. Down,
    // Enter, Enter, Enter therefore reaches the workgroup, the third field, of the second row.
    const Keys next{ui::kKeyEnter};
    const Keys accept{ui::kKeyCtrlEnter};
    // The counts pin when a host's files go. Adding NEWH deletes NEWH's files, and a new workgroup
    // deletes those of the row's host, the gateway included. A workgroup changed only in case, a
    // changed host and a deleted row delete nothing. The literal after the added row's last 0xFF
    // is split because the E of EASTWG is a hex digit and would be read as part of the escape.
    const std::vector<MappingCase> cases = {
        {"added row",
         Keys{ui::kKeyIns} + typed("EAST") + next + typed("NEWH") + next + typed("EASTWG") + accept,
         start + "EAST\xFFNEWH\xFF"
                 "EASTWG\r\n",
         3, 0, 3},
        {"workgroup changed",
         Keys{ui::kKeyDown, ui::kKeyEnter, ui::kKeyEnter, ui::kKeyEnter} + replaceWith("NEW", 35) +
             accept,
         "MAINPO\xFFGW\xFFGW\r\nSALES\xFFHOST1\xFFNEW\r\n", 0, 3, 3},
        {"workgroup case only",
         Keys{ui::kKeyDown, ui::kKeyEnter, ui::kKeyEnter, ui::kKeyEnter} + replaceWith("old", 35) +
             accept,
         "MAINPO\xFFGW\xFFGW\r\nSALES\xFFHOST1\xFFold\r\n", 3, 3, 3},
        {"host changed",
         Keys{ui::kKeyDown, ui::kKeyEnter, ui::kKeyEnter} + replaceWith("NEWH", 8) + accept,
         "MAINPO\xFFGW\xFFGW\r\nSALES\xFFNEWH\xFFOLD\r\n", 3, 3, 3},
        {"default row's workgroup changed",
         Keys{ui::kKeyEnter, ui::kKeyEnter, ui::kKeyEnter} + replaceWith("MAINWG", 35) + accept,
         "MAINPO\xFFGW\xFFMAINWG\r\nSALES\xFFHOST1\xFFOLD\r\n", 3, 3, 0},
        {"row deleted", Keys{ui::kKeyDown, ui::kKeyDel}, "MAINPO\xFFGW\xFFGW\r\n", 3, 3, 3},
        {"form left with Esc",
         Keys{ui::kKeyDown, ui::kKeyEnter} + typed("X") + Keys{ui::kKeyEsc, 'n'}, start, 3, 3, 3},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new site for each case, because the edits delete host files and rewrite the table that
        // the next case starts from.
        ScreenSite site;
        site.writePublic("ZVCCMAIL.INI", "cc:Mail-Post-Office-Name=MAINPO\r\n");
        site.writePublic("ZVCCMAIL.MAP", start);
        // All three hosts get their files in every case, so a count of 3 proves that the files
        // were kept and not merely that they never existed.
        writeHostFiles(site, "HOST1");
        writeHostFiles(site, "NEWH");
        writeHostFiles(site, "GW");
        site.terminal.addKeys(c.keys + Keys{ui::kKeyEsc});
        runMappingList(site.session);
        EXPECT_EQ(site.publicFile("ZVCCMAIL.MAP"), c.table);
        EXPECT_EQ(hostFilesLeft(site, "HOST1"), c.host1FilesLeft);
        EXPECT_EQ(hostFilesLeft(site, "NEWH"), c.newHostFilesLeft);
        EXPECT_EQ(hostFilesLeft(site, "GW"), c.gatewayFilesLeft);
    }
}

// Window rows 6-16, columns 2-77: field (row, column) is on screen row
// 7 + row, column 3 + column.
struct FormCheckCase {
    const char* message;
    Keys keys;  // in the list, up to the Ctrl-Enter that fails
    // Screen coordinates, not window ones. The post office, host and workgroup fields are rows 1,
    // 2 and 3 of the window, so they appear as 8, 9 and 10; their column 32 appears as 35.
    int cursorRow;
    int cursorColumn;
    std::string shownAtCursor;  // the field's text when the form is back
};

TEST(ListsMappingEditor, FormChecksReportAndPlaceTheCursor) {
    const Keys next{ui::kKeyEnter};
    // What the field shows afterwards depends on the check. A host refused for the default row is
    // replaced by the gateway name, padded to the field's 8 characters, while a duplicate stays as
    // typed. Both duplicates are typed in lower case, so the comparison has to ignore case.
    const std::vector<FormCheckCase> cases = {
        {"Field is required.", Keys{ui::kKeyIns} + next + typed("H") + next + typed("W"), 8, 35,
         " "},
        {"Field is required.", Keys{ui::kKeyIns} + typed("P") + next + next + typed("W"), 9, 35,
         " "},
        {"Field is required.", Keys{ui::kKeyIns} + typed("P") + next + typed("H"), 10, 35, " "},
        {"Host name for default post office must match gateway name.",
         Keys{ui::kKeyEnter, ui::kKeyEnter} + replaceWith("OTHER", 8), 9, 35, "GW      "},
        {"Post Office Name is already defined.",
         Keys{ui::kKeyIns} + typed("sales") + next + typed("NEWH") + next + typed("W"), 8, 35,
         "sales"},
        {"Host is already defined.",
         Keys{ui::kKeyIns} + typed("WEST") + next + typed("host1") + next + typed("W"), 9, 35,
         "host1"},
    };
    for (const FormCheckCase& c : cases) {
        SCOPED_TRACE(c.message);
        ScreenSite site;
        site.writePublic("ZVCCMAIL.INI", "cc:Mail-Post-Office-Name=MAINPO\r\n");
        const std::string start = "MAINPO\xFFGW\xFFGW\r\nSALES\xFFHOST1\xFFOLD\r\n";
        site.writePublic("ZVCCMAIL.MAP", start);
        writeHostFiles(site, "NEWH");
        // Ctrl-Enter has the index keys.size(), so the message box reads the key after it. With
        // Ins, P, Enter, H there are 4 keys: Ctrl-Enter is key 4, the message is on the screen at
        // key 5, and the form is back at key 6.
        const std::size_t messageKey = c.keys.size() + 1;
        // The space dismisses the message. The keys after it leave the form without saving and
        // then leave the list, which writes the table once more.
        site.terminal.addKeys(c.keys + Keys{ui::kKeyCtrlEnter, ' ', ui::kKeyEsc, 'n', ui::kKeyEsc});
        runMappingList(site.session);
        EXPECT_TRUE(ScreenSite::shows(site.at(messageKey), c.message));
        const ui::Screen& back = site.at(messageKey + 1);
        EXPECT_EQ(back.cursorRow(), c.cursorRow);
        EXPECT_EQ(back.cursorColumn(), c.cursorColumn);
        EXPECT_EQ(back.text(c.cursorRow, c.cursorColumn, static_cast<int>(c.shownAtCursor.size())),
                  c.shownAtCursor);
        // The starting table is already in normal form, so the rewrite on leaving must match it
        // byte for byte; any trace of the refused entry would show.
        EXPECT_EQ(site.publicFile("ZVCCMAIL.MAP"), start);
    }
    // The new host's files are deleted before the duplicate is reported.
    ScreenSite site;
    // SALES is the duplicate in this entry, while its host NEWH is new and has files to lose.
    site.writePublic("ZVCCMAIL.MAP", "SALES\xFFHOST1\xFFOLD\r\n");
    writeHostFiles(site, "NEWH");
    site.terminal.addKeys(Keys{ui::kKeyIns} + typed("SALES") + Keys{ui::kKeyEnter} + typed("NEWH") +
                          Keys{ui::kKeyEnter} + typed("W") +
                          Keys{ui::kKeyCtrlEnter, ' ', ui::kKeyEsc, 'n', ui::kKeyEsc});
    runMappingList(site.session);
    // The entry was refused and then abandoned, yet the files are gone. Moving the duplicate check
    // ahead of the deletion would turn this 0 into 3.
    EXPECT_EQ(hostFilesLeft(site, "NEWH"), 0);
}

// Each block has its own site: loading and rewriting, the form's checks, adding and then editing,
// and deleting the last row.
TEST(ListsPartnerEditor, LoadAddCheckAndDelete) {
    {
        ScreenSite site;
        // The list shows the whole rest of the line after the host, but only the level 2 is
        // written back. The run of blanks before the 1 shrinks to one, and the empty line is
        // dropped.
        site.writePublic("ZVCCMAIL.DA", "HOST1 2 extra words\r\nHOST2   1\r\n\r\n");
        site.terminal.addKeys({ui::kKeyEsc});
        runHostPartnerList(site.session);
        EXPECT_EQ(site.publicFile("ZVCCMAIL.DA"), "HOST1 2\r\nHOST2 1\r\n");
        EXPECT_TRUE(ScreenSite::shows(site.at(0), "[ Pellam/OVRIN Directory Sync ]"));
        EXPECT_EQ(site.at(0).text(5, 16, 49), "     Dir Sync with Host         DA Level         ");
        EXPECT_EQ(site.at(0).text(6, 16, 48), "     HOST1                      2 extra words   ");
    }
    struct Case {
        const char* message;
        Keys keys;
        int cursorRow;
    };
    const Keys next{ui::kKeyEnter};
    // The host field is on screen row 8 and the level on row 9, and the cursor must return to the
    // one at fault. Level 3 is the first value above the range, and host1 collides with HOST1
    // because case is ignored.
    const std::vector<Case> checks = {
        {"Field is required.", Keys{ui::kKeyIns} + next + typed("1"), 8},
        {"Field is required.", Keys{ui::kKeyIns} + typed("NEWH"), 9},
        {"Directory Assistance Level must be 0, 1 or 2",
         Keys{ui::kKeyIns} + typed("NEWH") + next + typed("3"), 9},
        {"Host is already defined.", Keys{ui::kKeyIns} + typed("host1") + next + typed("0"), 8},
    };
    for (const Case& c : checks) {
        SCOPED_TRACE(c.message);
        ScreenSite site;
        site.writePublic("ZVCCMAIL.DA", "HOST1 2\r\n");
        // As in the mapping test, this is the key after Ctrl-Enter, the one that the message box
        // reads.
        const std::size_t messageKey = c.keys.size() + 1;
        site.terminal.addKeys(c.keys + Keys{ui::kKeyCtrlEnter, ' ', ui::kKeyEsc, 'n', ui::kKeyEsc});
        runHostPartnerList(site.session);
        EXPECT_TRUE(ScreenSite::shows(site.at(messageKey), c.message));
        EXPECT_EQ(site.at(messageKey + 1).cursorRow(), c.cursorRow);
        EXPECT_EQ(site.at(messageKey + 1).cursorColumn(), 35);
        EXPECT_EQ(site.publicFile("ZVCCMAIL.DA"), "HOST1 2\r\n");
    }
    {
        ScreenSite site;
        site.writePublic("ZVCCMAIL.DA", "HOST1 2\r\n");
        // After the new row is accepted, Enter opens a row again, Enter moves on to its level, and
        // the level becomes 1. The result shows that the selection was still on HOST1 and that
        // NEWH went to the end of the table.
        site.terminal.addKeys(Keys{ui::kKeyIns} + typed("NEWH") + next + typed("0") +
                              Keys{ui::kKeyCtrlEnter, ui::kKeyEnter, ui::kKeyEnter} +
                              replaceWith("1", 1) + Keys{ui::kKeyCtrlEnter, ui::kKeyEsc});
        runHostPartnerList(site.session);
        EXPECT_EQ(site.publicFile("ZVCCMAIL.DA"), "HOST1 1\r\nNEWH 0\r\n");
    }
    {
        ScreenSite site;
        site.writePublic("ZVCCMAIL.DA", "HOST1 2\r\n");
        site.terminal.addKeys({ui::kKeyDel, ui::kKeyEsc});
        runHostPartnerList(site.session);
        EXPECT_TRUE(site.publicExists("ZVCCMAIL.DA"));
        // An emptied partner table stays as a file of no bytes, unlike the workgroup table, which
        // is removed when its last row goes.
        EXPECT_EQ(site.publicFile("ZVCCMAIL.DA"), "");
    }
}

TEST(ListsWorkgroupEditor, AddCheckAndDeleteTheLastRow) {
    {
        ScreenSite site;
        site.writePublic("ZVCCMAIL.WG", "SALES GROUP EAST\r\n");
        // The entry counts as a duplicate of SALES GROUP EAST although it differs in case and is
        // only the beginning of that name.
        const Keys keys = Keys{ui::kKeyIns} + typed("sales");
        const std::size_t messageKey = keys.size() + 1;
        // After the space the form is open again, so NORTH replaces the refused text in the same
        // entry, and the second Ctrl-Enter adds it. The final Esc writes both rows.
        site.terminal.addKeys(keys + Keys{ui::kKeyCtrlEnter, ' '} + replaceWith("NORTH", 60) +
                              Keys{ui::kKeyCtrlEnter, ui::kKeyEsc});
        runWorkgroupList(site.session);
        EXPECT_TRUE(ScreenSite::shows(site.at(messageKey), "Workgroup is already defined."));
        EXPECT_TRUE(ScreenSite::shows(site.at(messageKey), "[ Workgroup Subscription ]"));
        EXPECT_EQ(site.publicFile("ZVCCMAIL.WG"), "SALES GROUP EAST\r\nNORTH\r\n");
    }
    {
        ScreenSite site;
        site.writePublic("ZVCCMAIL.WG", "SALES\r\n");
        site.terminal.addKeys({ui::kKeyDel, ui::kKeyEsc});
        runWorkgroupList(site.session);
        // With no rows left the file itself is deleted, not written empty.
        EXPECT_FALSE(site.publicExists("ZVCCMAIL.WG"));
    }
}

// Ins adds no row beyond the thousandth; a longer file keeps all its rows.
TEST(ListsWorkgroupEditor, NoRowIsAddedBeyondAThousandAndNoneIsLost) {
    ScreenSite site;
    std::string table;
    // Rows WG0 to WG1004, five more than the limit that Ins keeps to, so loading and rewriting
    // must not cut the table at that limit.
    for (int row = 0; row < 1005; ++row) {
        table += "WG" + std::to_string(row) + "\r\n";
    }
    site.writePublic("ZVCCMAIL.WG", table);
    // Ins is key 0 and opens the message instead of a form, the space at key 1 dismisses it, and
    // Esc writes the table.
    site.terminal.addKeys({ui::kKeyIns, ' ', ui::kKeyEsc});
    runWorkgroupList(site.session);
    EXPECT_TRUE(ScreenSite::shows(site.at(1), "The list is full."));
    EXPECT_EQ(site.publicFile("ZVCCMAIL.WG"), table);
}

// A table that is there but cannot be read whole is reported and left as it
// is: no list, nothing written over it (not the default mapping row, not a
// partial list, and the workgroup table is not deleted).
TEST(ListsEditors, ATableThatCannotBeReadIsReportedAndNotWrittenBack) {
    struct Editor {
        const char* file;
        // The three editors share this signature, so one loop can run each of them against each
        // fault.
        void (*run)(ConfigSession&);
    };
    const Editor editors[] = {{"ZVCCMAIL.MAP", runMappingList},
                              {"ZVCCMAIL.DA", runHostPartnerList},
                              {"ZVCCMAIL.WG", runWorkgroupList}};
    // A directory in the table's place, a file that opens but fails when read, and a file that may
    // not be opened at all.
    enum class Fault { Directory, ReadError, NoPermission };
    for (const Editor& editor : editors) {
        for (Fault fault : {Fault::Directory, Fault::ReadError, Fault::NoPermission}) {
            SCOPED_TRACE(std::string(editor.file) + " fault " +
                         std::to_string(static_cast<int>(fault)));
            ScreenSite site;
            const std::filesystem::path file = site.host("GATES/GW/PUBLIC/") / editor.file;
            // One mapping row serves all three tables: it is only written where reading is then
            // forbidden, and afterwards it is compared as bytes.
            const std::string rows = "SALES\xFFHOST1\xFFWG1\r\n";
            if (fault == Fault::Directory) {
                std::filesystem::create_directory(file);
            } else if (fault == Fault::ReadError) {
                // Opens, but its first read fails (EIO at address 0).
                std::filesystem::create_symlink("/proc/self/mem", file);
            } else {
                if (::geteuid() == 0) {
                    continue;  // root reads it anyway
                }
                site.writePublic(editor.file, rows);
                // The permissions go only after the rows are written, since the test could not
                // open the file for writing afterwards.
                std::filesystem::permissions(file, std::filesystem::perms::none);
            }
            // The space answers the error message. The Esc is a spare, read only if a list opens
            // after all, which the count of keys below would reveal.
            site.terminal.addKeys({' ', ui::kKeyEsc});
            editor.run(site.session);
            EXPECT_TRUE(ScreenSite::shows(
                site.at(0),
                std::string("Error reading file F:\\GATES\\GW\\PUBLIC\\") + editor.file));
            EXPECT_EQ(site.terminal.keysRead(), 1u);
            if (fault == Fault::Directory) {
                // The path must still be what the test put there. An editor that wrote its table
                // over it would leave a regular file instead of the directory or the link.
                EXPECT_TRUE(std::filesystem::is_directory(file));
            } else if (fault == Fault::ReadError) {
                EXPECT_TRUE(std::filesystem::is_symlink(file));
            } else {
                // Reading must be allowed again before the test itself can look at the rows.
                std::filesystem::permissions(file, std::filesystem::perms::owner_all);
                EXPECT_EQ(site.publicFile(editor.file), rows);
            }
        }
    }
}

// A table whose work file cannot be made (a directory holds its name) is
// reported on leaving the list and left as it was; the editor opens and
// writes it again once the work file can be made.
TEST(ListsEditors, ATableThatCannotBeWrittenIsReportedAndLeftAsItWas) {
    struct Editor {
        const char* file;
        // The name the new table is first written under: the extension with a $ in front and its
        // last letter dropped, so .MAP gives .$MA.
        const char* workFile;
        const char* rows;
        void (*run)(ConfigSession&);
        const char* title;
    };
    // Each table has two rows, so one is left after Del. An emptied workgroup table would be
    // removed instead of written, and the work file would never be needed.
    const Editor editors[] = {
        {"ZVCCMAIL.MAP", "ZVCCMAIL.$MA", "SALES\xFFHOST1\xFFWG1\r\nEAST\xFFHOST2\xFFWG2\r\n",
         runMappingList, "[ cc:Mail to MHS Name Mappings ]"},
        {"ZVCCMAIL.DA", "ZVCCMAIL.$DA", "HUB 1\r\nEDGE 2\r\n", runHostPartnerList,
         "[ Pellam/OVRIN Directory Sync ]"},
        {"ZVCCMAIL.WG", "ZVCCMAIL.$WG", "SALES\r\nEAST\r\n", runWorkgroupList,
         "[ MHS Workgroups allowed in cc:Mail Directory ]"},
    };
    for (const Editor& editor : editors) {
        SCOPED_TRACE(editor.file);
        ScreenSite site;
        site.writePublic(editor.file, editor.rows);
        const std::filesystem::path work = site.host("GATES/GW/PUBLIC/") / editor.workFile;
        // A directory cannot be opened as a file for writing even by root, so this test needs no
        // exception for root as the permission tests do.
        std::filesystem::create_directory(work);
        // Del, then Esc: the list would be written without its first row.
        site.terminal.addKeys({ui::kKeyDel, ui::kKeyEsc, ' '});
        editor.run(site.session);
        EXPECT_TRUE(ScreenSite::shows(site.at(2), "Error Creating Temporary File!"));
        // Del, Esc and the space, and nothing more: once the message is dismissed the editor
        // returns and does not show the list again.
        EXPECT_EQ(site.terminal.keysRead(), 3u);
        EXPECT_EQ(site.publicFile(editor.file), editor.rows);

        std::filesystem::remove(work);
        // The terminal goes on counting from the first run, so this Esc is key 3 and the reopened
        // list is the screen at(3).
        site.terminal.addKeys({ui::kKeyEsc});
        editor.run(site.session);
        EXPECT_TRUE(ScreenSite::shows(site.at(3), editor.title));
        EXPECT_EQ(site.terminal.keysRead(), 4u);
        // Both rows are back, the one deleted in the failed run included: that change was dropped
        // and the table was loaded anew from the file.
        EXPECT_EQ(site.publicFile(editor.file), editor.rows);
        EXPECT_FALSE(site.publicExists(editor.workFile));
    }
}

// The emptied workgroup list is a table removed: one that cannot be removed
// is reported and keeps its rows.
TEST(ListsWorkgroupEditor, AnEmptiedTableThatCannotBeRemovedIsReported) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root removes the file from a read-only directory anyway";
    }
    ScreenSite site;
    site.writePublic("ZVCCMAIL.WG", "SALES\r\n");
    const std::filesystem::path publicDir = site.host("GATES/GW/PUBLIC");
    // Removing a file needs write permission on its directory, not on the file, so the table can
    // still be read but not deleted.
    std::filesystem::permissions(publicDir, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    site.terminal.addKeys({ui::kKeyDel, ui::kKeyEsc, ' '});
    runWorkgroupList(site.session);
    // Given back before the checks, so that no read-only directory is left behind whatever they
    // find.
    std::filesystem::permissions(publicDir, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // The message names the table itself, not a work file, because an emptied list is stored by
    // removing the table.
    EXPECT_TRUE(
        ScreenSite::shows(site.at(2), "Error writing file F:\\GATES\\GW\\PUBLIC\\ZVCCMAIL.WG"));
    EXPECT_EQ(site.terminal.keysRead(), 3u);
    EXPECT_EQ(site.publicFile("ZVCCMAIL.WG"), "SALES\r\n");
}

TEST(ListsGatewaySelection, ListsInstalledGatewaysWithTheirPostOffices) {
    ScreenSite site;
    site.writePublic("ZVCCMAIL.MAP", "MAINPO\xFFGW\xFFGW\r\n");
    // GW2 has a ZVCCMAIL.DAT and NOTGW has only a mapping table, and only GW2 is listed: a mapping
    // table alone does not make a directory an installed gateway.
    site.write("GATES/GW2/PUBLIC/ZVCCMAIL.DAT", "");
    site.write("GATES/GW2/PUBLIC/ZVCCMAIL.MAP", "OTHER HOST2 WG\r\n");
    site.write("GATES/NOTGW/PUBLIC/ZVCCMAIL.MAP", "X\xFFY\xFFZ\r\n");
    // The list opens on the gateway in use, here the second row, so one Up reaches GW and Enter
    // returns it.
    site.session.gatewayName = "GW2";
    site.terminal.addKeys({ui::kKeyUp, ui::kKeyEnter});
    EXPECT_EQ(runGatewaySelection(site.session), "GW");
    const ui::Screen& shown = site.at(0);
    EXPECT_TRUE(ScreenSite::shows(shown, "[ Select Gateway to Configure ]"));
    EXPECT_EQ(shown.text(5, 16, 45), " MHS Gateway     cc:Mail Network/Post Office ");
    // The second column is the post office of the gateway's mapping table, read from the 0xFF form
    // for GW and from the blank-separated form for GW2.
    EXPECT_EQ(shown.text(6, 16, 41), " GW              MAINPO                  ");
    EXPECT_EQ(shown.text(7, 16, 41), " GW2             OTHER                   ");
    EXPECT_EQ(shown.cell(7, 16).attribute, 0x74);  // the gateway in use is highlighted
    EXPECT_FALSE(ScreenSite::shows(shown, "NOTGW"));
    EXPECT_TRUE(ScreenSite::shows(shown, "Esc=Return        Enter=Select        F1=Help"));

    site.terminal.addKeys({ui::kKeyEsc});
    // An empty name means that the user left without choosing, so a caller must not take it for a
    // gateway.
    EXPECT_EQ(runGatewaySelection(site.session), "");
}

TEST(ListsGatewaySelection, TheOnlyGatewayAtTheFirstStartIsChosenWithoutAList) {
    ScreenSite site;
    site.session.firstStart = true;
    EXPECT_EQ(runGatewaySelection(site.session), "GW");
    // No key was queued and none was read, so the single gateway was returned without waiting for
    // the user.
    EXPECT_EQ(site.terminal.keysRead(), 0u);
}

}  // namespace
}  // namespace zv::config
