/*
 * Checks the file and folder exceptions as values: which handlers catch them, what text they carry
 * and whether copies stand alone. One table pairs a thrower for each type with its key and its
 * place in the hierarchy, and two tests walk through it. what() gives a raw key with placeholders,
 * while Describe() fills in the path, the new name and the reason for the error number. The paths
 * are just text here and need not exist.
 */
#include "velmora/filesupport/FileExceptions.h"

#include "velmora/config/ErrorKeys.h"

#include "tests/support/StringPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

namespace velmora::filesupport {
namespace {

namespace keys = config::keys;

// This path and the next share the "/data/" prefix, which the tests search for to see that what()
// gives no path away.
const File kFile(u"/data/a.txt"_u16);
const Dir kDir(u"/data/folder"_u16);
const UTF16String kNewName = u"b.txt"_u16;

// False has two meanings: something outside Base was thrown, or nothing was. Other exceptions are
// swallowed, so a wrong type shows as a failed expectation and does not end the test.
template <class Base>
bool CaughtAs(const std::function<void()>& inThrow) {
    try {
        inThrow();
    } catch (const Base&) {
        return true;
    } catch (...) {
    }
    return false;
}

struct ExceptionCase {
    const char* mName;
    // A function and not a stored exception: throw uses the static type of its operand, so an
    // object held through a base would be thrown as that base and the handler checks would mean
    // nothing.
    std::function<void()> mThrow;
    const char* mKey;
    bool mIsFile;       // caught as file_exception, else as dir_exception
    bool mIsCreate;     // caught as create_exception
    bool mIsRenameDir;  // caught as rename_dir
    // Set for the rename types, whose key has a second placeholder for the new name.
    bool mHasNewName;
};

// The four flags stand in the order of the fields. For rename_file they read true, false, false,
// true: a file exception, neither a create nor a folder rename, with a new name. A new exception
// type needs a row here to be covered by the two tests below.
const ExceptionCase kCases[] = {
    {"file_exception", [] { throw file_exception(kFile); }, keys::kFileError, true, false, false, false},
    {"file_not_found_exception", [] { throw file_not_found_exception(kFile); }, keys::kFileNotFound, true,
     false, false, false},
    {"file_delete_exception", [] { throw file_delete_exception(kFile); }, keys::kFileDelete, true, false,
     false, false},
    {"create_exception", [] { throw create_exception(kFile); }, keys::kFileCreate, true, true, false, false},
    {"create_fnf_exception", [] { throw create_fnf_exception(kFile); }, keys::kFileCreateNotFound, true, true,
     false, false},
    {"create_locked_exception", [] { throw create_locked_exception(kFile); }, keys::kFileCreateLocked, true,
     true, false, false},
    {"create_accessdenied_exception", [] { throw create_accessdenied_exception(kFile); },
     keys::kFileCreateAccessDenied, true, true, false, false},
    {"create_invalidpath_exception", [] { throw create_invalidpath_exception(kFile); },
     keys::kFileCreateInvalidPath, true, true, false, false},
    {"rename_file", [] { throw rename_file(kFile, kNewName); }, keys::kFileRename, true, false, false, true},
    {"dir_exception", [] { throw dir_exception(kDir); }, keys::kDirError, false, false, false, false},
    {"dir_not_found_exception", [] { throw dir_not_found_exception(kDir); }, keys::kDirNotFound, false, false,
     false, false},
    {"dir_delete_exception", [] { throw dir_delete_exception(kDir); }, keys::kDirDelete, false, false, false,
     false},
    {"rename_dir", [] { throw rename_dir(kDir, kNewName); }, keys::kDirRename, false, false, true, true},
    {"rename_dir_already_exists", [] { throw rename_dir_already_exists(kDir, kNewName); },
     keys::kDirRenameExists, false, false, true, true},
};

TEST(FileExceptionsTest, EachIsCaughtByItsBasesOnly) {
    for (const ExceptionCase& c : kCases) {
        SCOPED_TRACE(c.mName);
        EXPECT_TRUE(CaughtAs<std::exception>(c.mThrow));
        EXPECT_EQ(CaughtAs<file_exception>(c.mThrow), c.mIsFile);
        // Expecting the opposite of the file flag means that each type belongs to exactly one of
        // the two families.
        EXPECT_EQ(CaughtAs<dir_exception>(c.mThrow), !c.mIsFile);
        EXPECT_EQ(CaughtAs<create_exception>(c.mThrow), c.mIsCreate);
        EXPECT_EQ(CaughtAs<rename_dir>(c.mThrow), c.mIsRenameDir);
    }
}

TEST(FileExceptionsTest, WhatIsTheRawKeyWithPlaceholders) {
    for (const ExceptionCase& c : kCases) {
        SCOPED_TRACE(c.mName);
        try {
            c.mThrow();
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.mKey);
            EXPECT_NE(std::strstr(e.what(), "@0"), nullptr);
            EXPECT_EQ(std::strstr(e.what(), "@1") != nullptr, c.mHasNewName);
            // The path stays in the exception's File or Dir, and Describe() puts it into the text.
            EXPECT_EQ(std::strstr(e.what(), "/data/"), nullptr);
        }
    }
    // The loop compares with the same constants the code uses, so a changed text would pass there.
    // Spelling one out pins the form: a key, then "=", then the default text.
    EXPECT_STREQ(create_locked_exception(kFile).what(),
                 "$$$/velmora/filesupport/Create/locked=Could not create the file '@0'. The disk is locked.");
}

TEST(FileExceptionsTest, CarriesTheValueAndTheNewName) {
    const rename_dir_already_exists exists(kDir, kNewName);
    EXPECT_EQ(exists.GetDir(), kDir);
    EXPECT_EQ(exists.GetNewName(), kNewName);
    const rename_file renamed(kFile, kNewName);
    EXPECT_EQ(renamed.GetFile(), kFile);
    EXPECT_EQ(renamed.GetNewName(), kNewName);
}

TEST(FileExceptionsTest, HostKeysAreKeptAsGivenNotCopied) {
    // Static because the exception keeps the pointer and not the characters; a key given by a host
    // must outlive the exception and its copies.
    static constexpr char kHostKey[] = "$$$/host/Error=Host text '@0'.";
    // EXPECT_EQ on two char pointers compares addresses, so an equal text at another address would
    // fail. That is the point here, unlike with EXPECT_STREQ above.
    EXPECT_EQ(file_exception(kFile, kHostKey).what(), kHostKey);
    EXPECT_EQ(dir_exception(kDir, kHostKey).what(), kHostKey);
    EXPECT_EQ(dir_delete_exception(kDir, kHostKey).what(), kHostKey);
    EXPECT_EQ(rename_file(kFile, kNewName, kHostKey).what(), kHostKey);
    EXPECT_EQ(rename_dir(kDir, kNewName, kHostKey).what(), kHostKey);
}

TEST(FileExceptionsTest, DescribeFillsTheDefaultTextAndAddsTheReason) {
    struct Case {
        const char* mName;
        std::function<UTF16String()> mDescribe;
        UTF16String mExpected;
    };
    // Taken as auto, by value, so that each row keeps its concrete type and gets its own copy on
    // which to set the number.
    const auto described = [](auto inException, int inErrorNumber) {
        inException.SetErrorNumber(inErrorNumber);
        EXPECT_EQ(inException.GetErrorNumber(), inErrorNumber);
        EXPECT_EQ(std::strstr(inException.what(), "/data/"), nullptr);
        return inException.Describe();
    };
    // An error number adds its reason in brackets at the end; 0 adds nothing, not even empty
    // brackets. In the host key, "@@" gives a single "@", and "@1" gives nothing because a
    // file_exception has no new name, so "@@ '@0' @1." becomes "@ '/data/a.txt' .".
    const Case cases[] = {
        {"NotFound", [&] { return described(file_not_found_exception(kFile), ENOENT); },
         u"The file '/data/a.txt' could not be found. (No such file or directory)"_u16},
        {"RenameFile", [&] { return described(rename_file(kFile, kNewName), EEXIST); },
         u"Could not rename the file '/data/a.txt' to 'b.txt'. (File exists)"_u16},
        {"RenameDirNoReason", [&] { return described(rename_dir_already_exists(kDir, kNewName), 0); },
         u"Could not rename the directory '/data/folder' to 'b.txt'. The directory already exists."_u16},
        {"Dir", [&] { return described(dir_exception(kDir), EACCES); },
         u"Error with Directory: '/data/folder'. (Permission denied)"_u16},
        {"HostKey", [&] { return described(file_exception(kFile, "$$$/host/Error=@@ '@0' @1."), 0); },
         u"@ '/data/a.txt' ."_u16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mDescribe(), c.mExpected);
    }
}

TEST(FileExceptionsTest, CopiesOutliveTheirSource) {
    auto source = std::make_unique<rename_file>(File(u"/data/long/path/name.txt"_u16), kNewName);
    rename_file copy = *source;
    auto assignedSource = std::make_unique<dir_not_found_exception>(Dir(u"/x/y"_u16));
    dir_not_found_exception assigned(kDir);
    // Assignment must replace the folder that was there before, not just fill an empty one.
    assigned = *assignedSource;
    // Both sources are destroyed before the checks, so a copy that merely pointed into its source
    // would now read freed memory.
    source.reset();
    assignedSource.reset();
    EXPECT_EQ(copy.GetFile().FullPath(), u"/data/long/path/name.txt"_u16);
    EXPECT_EQ(copy.GetNewName(), kNewName);
    // The key is static text and not owned by the source, so the copied pointer stays valid.
    EXPECT_STREQ(copy.what(), keys::kFileRename);
    EXPECT_EQ(assigned.GetDir().FullPath(), u"/x/y"_u16);
}

}  // namespace
}  // namespace velmora::filesupport
