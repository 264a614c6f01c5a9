#pragma once

#include <QString>

namespace kvartix {

/**
 * The result codes of a hand-over to the mail program, numbered as Simple MAPI numbers them.
 * Spelled apart from Simple MAPI's own macros so that a Windows build can include both.
 */
enum class MapiResult : int {
    Success = 0,
    UserAbort = 1,
    Failure = 2,
    LogonFailure = 3,
    DiskFull = 4,
    InsufficientMemory = 5,
    AccessDenied = 6,
    TooManySessions = 8,
    TooManyFiles = 9,
    TooManyRecipients = 10,
    AttachmentNotFound = 11,
    AttachmentOpenFailure = 12,
    AttachmentWriteFailure = 13,
    UnknownRecipient = 14,
    BadRecipType = 15,
    NoMessages = 16,
    InvalidMessage = 17,
    TextTooLarge = 18,
    InvalidSession = 19,
    TypeNotSupported = 20,
    AmbiguousRecipient = 21,
    MessageInUse = 22,
    NetworkFailure = 23,
    InvalidEditFields = 24,
    InvalidRecips = 25,
    NotSupported = 26,
};

/**
 * The message of a result code, "Error sending email: MAPI_E_...!"; empty for success, a user
 * who cancelled, and the codes that have no message (7, and above 26).
 */
QString mapiErrorMessage(int code);

} // namespace kvartix
