#pragma once
// Writes a tree of CKivXmlNode as an XML file: UTF-8, the declaration
// "<?xml version='1.0' encoding='utf-8'?>", no indentation of its own (the
// tree's texts carry it), each top-level node followed by a line feed.
// Elements without written children close as "<name/>"; texts escape
// < > & and CR; attribute values also escape " TAB LF; a CDATA text holding
// "]]>" is split over two sections. Characters that XML 1.0 does not allow
// are left out of texts and values.
#include <QString>
#include "platform/KivTypes.h"

class CKivXmlNode;

// Writes the tree below root ("#document" nodes stand for their children,
// "path" elements are left out when omitPath) beside path and renames it
// over path, so a failure leaves the previous file. E_INVALIDARG when the
// tree gives no element or holds an attribute without a name, E_OUTOFMEMORY
// for an element without a name, E_ACCESSDENIED or E_FAIL when the file
// cannot be written.
HRESULT KivWriteXmlFile(const QString& path, const CKivXmlNode& root, bool omitPath);
