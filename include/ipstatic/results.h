// The results that the library itself produces. Any other non-zero result is the host's own, passed on unchanged.
// A walk stops at its first failure; what was written until then stays in the output. They are macros so that C, whose
// enumerators cannot hold them, can switch on them too.
#pragma once

#include "ipstatic/platform.h"

#define YMAP_OK ((kerrno)0)

// The walk reached an IETF leaf that has no native counterpart, such as "description".
#define YMAP_UNTRANSLATED_LEAF ((kerrno)55)

// A child array or a tag is missing, or an IETF list entry has no children although keys are mandatory.
#define YMAP_UNUSABLE_TREE ((kerrno)0xaaf29e00)

// ---- Refusals: each follows one call of yfw_oc_error_path. ----

// `node` or `output` is null, or a prefix cannot be joined or copied.
#define YMAP_INVALID_ARGUMENTS ((kerrno)0xaaf2a000)

// An edit names a node that the IETF module does not have in that place. Sets the error tag.
#define YMAP_UNSUPPORTED_TAG ((kerrno)0xaaf2ee00)

// An IETF list entry does not begin with its key, or the key is empty. Sets the error tag.
#define YMAP_KEY_EXPECTED ((kerrno)0xaaf2f000)

// The key leaf of an IETF list entry carries a delete.
#define YMAP_KEY_DELETED ((kerrno)0xaaf2f200)

// An edit adds an unknown tag of another module below an IETF node; a known tag is taken whatever its namespace.
// Sets the error tag.
#define YMAP_FOREIGN_NODE ((kerrno)0xaaf2f800)
