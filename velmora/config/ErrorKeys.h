// velmora/config/ErrorKeys.h — every message key of the library and the codes raised with them.
#pragma once

namespace velmora::config {

/// Error codes, numbered within their domain (see the domains in Errors.h).
inline constexpr long kErrorNonFatalTest = 20;               ///< domain 100
inline constexpr long kErrorFatalTest = 21;                  ///< domain 100
// A code identifies an error only together with its domain: 20 is a self-test in domain 100, this
// error in 104 and a thread failure in 106. A handler that switches on the code alone would mix
// them up.
inline constexpr long kErrorVersionGreaterThan = 20;         ///< domain 104
inline constexpr long kErrorMissingParserFactory = 21;       ///< domain 104
inline constexpr long kErrorParsingPropertiesList = 22;      ///< domain 104
inline constexpr long kErrorDebugKeyBreaksLine = 23;         ///< domain 104
inline constexpr long kErrorDebugValueBreaksLine = 24;       ///< domain 104
// Domain 105 uses 25, 27, 28 and 29 here. No constant holds 26, so a code cannot be worked out
// from its place in the list.
inline constexpr long kErrorInputContractViolation = 25;     ///< domain 105, level fatal
inline constexpr long kErrorCouldntCreateGUID = 27;          ///< domain 105
inline constexpr long kErrorMalformedGUID = 28;              ///< domain 105
inline constexpr long kErrorStringToGUIDFailed = 29;         ///< domain 105
inline constexpr long kErrorNotEnoughThreadResources = 20;   ///< domain 106
inline constexpr long kErrorFailedToAcquireThreadLock = 21;  ///< domain 106
// Zero is a real error code here, so a host cannot read code 0 as success. A DeferredErrorReporter
// that has kept nothing also holds code 0, and only its domain 110 and level -1 set it apart from
// 107/0.
inline constexpr long kErrorMatrixCannotBeInverted = 0;      ///< domain 107

/// Message keys: "$$$/" + the area and message + "=" + the default English text, passed whole.
/// "^1".."^4" stand for the error's values and are filled by the host; "@0" and "@1" are filled
/// by the library (the client name in dialogs, the path and the new name in file exceptions).
namespace keys {
// The digit after "^" picks the value by its position in the ThrowError call, so a translation may
// reorder the placeholders but must keep their digits. In the self-test ^1 is -2147483648, ^2 is
// 4294967295 and ^3 is 29.2334; the fourth value stays kNone.
inline constexpr const char kNonFatalTest[] =
    "$$$/vel/config/Error/test/nonfataltest=This is a non-fatal exception. int:^1, uint:^2, double:^3";
inline constexpr const char kFatalTest[] =
    "$$$/vel/config/Error/test/fataltest=This is a fatal exception.";
inline constexpr const char kVersionGreaterThan[] =
    "$$$/vel/proplist/Error/PropListXMLHandler/VersionGreaterThan=Cannot read PropList data; version greater than expected.";
inline constexpr const char kMissingParserFactory[] =
    "$$$/vel/proplist/Error/PropListUtils/MissingParserFactory=Missing XML Parser Factory.";
inline constexpr const char kParsingPropertiesList[] =
    "$$$/vel/proplist/Error/PropListUtils/ParsingPropertiesList=Error parsing properties list.";
// The key's text bars a tab as well as a line break, while the value's text bars only the line
// break, hence two messages with codes 23 and 24.
inline constexpr const char kDebugKeyBreaksLine[] =
    "$$$/vel/proplist/Error/DebugDatabase/KeyBreaksLine=A debug database key cannot hold a tab or a line break.";
inline constexpr const char kDebugValueBreaksLine[] =
    "$$$/vel/proplist/Error/DebugDatabase/ValueBreaksLine=A debug database value cannot hold a line break.";
inline constexpr const char kInputContractViolation[] =
    "$$$/vel/utility/Error/Contract/InputContractViolation=An input contract violation has occurred!";
inline constexpr const char kCouldntCreateGUID[] =
    "$$$/vel/utility/Error/CouldntCreateGUID=Couldn't create Guid.";
inline constexpr const char kMalformedGUID[] =
    "$$$/vel/utility/Error/MalformedGUID=Malformed Guid string.";
inline constexpr const char kStringToGUIDFailed[] =
    "$$$/vel/utility/Error/StringToGUIDFailed=String to GUID failed.";
inline constexpr const char kNotEnoughThreadResources[] =
    "$$$/vel/threads/Error/NotEnoughThreadResources=Not enough thread resources.";
inline constexpr const char kFailedToAcquireThreadLock[] =
    "$$$/vel/threads/Error/FailedToAcquireThreadLock=Failure to acquire thread lock.";
// The path ends in "UI" rather than in a message name. A localiser receives the whole string,
// default text included, so rewording the English also changes what a host that matches whole keys
// has to look up.
inline constexpr const char kMatrixCannotBeInverted[] =
    "$$$/vel/geom/matrix/UI=Matrix cannot be inverted.";

// "@0" is filled after translation, so a translated title must keep it. With no localiser
// installed and no client name set, the title reads "No Client Name Debug Event".
inline constexpr const char kContractDialogTitle[] =
    "$$$/private/velmora/debug/ContractDialogTitle=@0 Debug Event";
inline constexpr const char kContractDialogErrorMessage[] =
    "$$$/private/velmora/debug/ContractDialog/ErrorMessage=@0 has encountered an error.";
inline constexpr const char kContractDialogContinueButton[] =
    "$$$/private/velmora/debug/ContractDialog/ContinueButton=Continue";
// The English equals that of kContractDialogTitle, but the path differs, so the two titles can be
// translated separately.
inline constexpr const char kDefaultAssertDialogTitle[] =
    "$$$/private/velmora/debug/DefaultAssertDialogTitle=@0 Debug Event";
// The button labels hold no placeholder; without a localiser this one shows just "Debug", the part
// after "=".
inline constexpr const char kAssertDialogDebugButton[] =
    "$$$/private/velmora/debug/DefaultAssertDialog/DebugButton=Debug";
inline constexpr const char kAssertDialogIgnoreOnceButton[] =
    "$$$/private/velmora/debug/DefaultAssertDialog/IgnoreOnceButton=Ignore Once";
inline constexpr const char kAssertDialogIgnoreAlwaysButton[] =
    "$$$/private/velmora/debug/DefaultAssertDialog/IgnoreAlwaysButton=Ignore Always";
inline constexpr const char kAssertDialogDisableAssertsButton[] =
    "$$$/private/velmora/debug/DefaultAssertDialog/DisableAssertsButton=Disable Asserts";
inline constexpr const char kAssertDialogKillProcessButton[] =
    "$$$/private/velmora/debug/DefaultAssertDialog/KillProcessButton=Kill Process";
inline constexpr const char kAssertDialogCopyButton[] =
    "$$$/private/velmora/debug/DefaultAssertDialog/CopyButton=Copy";

// The file and directory texts from here on have no numeric code among the constants above.
inline constexpr const char kFileError[] =
    "$$$/velmora/filesupport/error=Error with file: '@0'.";
inline constexpr const char kFileNotFound[] =
    "$$$/velmora/filesupport/FileNotFound=The file '@0' could not be found.";
inline constexpr const char kFileDelete[] =
    "$$$/velmora/filesupport/Delete=Could not delete the file '@0'.";
inline constexpr const char kFileCreate[] =
    "$$$/velmora/filesupport/Create=Could not create the file '@0'.";
// This path extends the one of kFileCreate by a level, as do the three after it. The name
// therefore has to be read up to the "=": a prefix match on ".../Create" would also hit these
// four.
inline constexpr const char kFileCreateNotFound[] =
    "$$$/velmora/filesupport/Create/fnf=Could not create the file '@0'. The file could not be found.";
inline constexpr const char kFileCreateLocked[] =
    "$$$/velmora/filesupport/Create/locked=Could not create the file '@0'. The disk is locked.";
inline constexpr const char kFileCreateAccessDenied[] =
    "$$$/velmora/filesupport/Create/accessdenied=Could not create the file '@0'. Access was denied.";
inline constexpr const char kFileCreateInvalidPath[] =
    "$$$/velmora/filesupport/Create/invalidpath=Could not create the file '@0'. The path is not valid.";
// "@0" is the old path and "@1" the new name: for a.txt and b.txt the text becomes "Could not
// rename the file 'a.txt' to 'b.txt'."
inline constexpr const char kFileRename[] =
    "$$$/velmora/filesupport/Rename=Could not rename the file '@0' to '@1'.";
// The general directory text sits under "Dir/error", while the specific ones use "DirNotFound",
// "DirDelete" and "DirRename" directly below filesupport, so no common "Dir/" level covers them.
inline constexpr const char kDirError[] =
    "$$$/velmora/filesupport/Dir/error=Error with Directory: '@0'.";
inline constexpr const char kDirNotFound[] =
    "$$$/velmora/filesupport/DirNotFound=The directory '@0' could not be found.";
inline constexpr const char kDirDelete[] =
    "$$$/velmora/filesupport/DirDelete=Could not delete the directory '@0'.";
inline constexpr const char kDirRename[] =
    "$$$/velmora/filesupport/DirRename=Could not rename the directory '@0' to '@1'.";
// Needs both placeholders filled, like kDirRename, whose path it extends with "/exists". File
// renames have no such variant with a cause.
inline constexpr const char kDirRenameExists[] =
    "$$$/velmora/filesupport/DirRename/exists=Could not rename the directory '@0' to '@1'. The directory already exists.";
}  // namespace keys

}  // namespace velmora::config
