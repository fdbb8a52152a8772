/*
 * Chooses the words and the form of the error box for a code from the agent client.
 * PublishErrorBox and UpdateErrorText only fill in a description, while ShowUpdateError also opens
 * the box described. Both take their texts from the language table by number and share
 * NetworkCheck for connection trouble.
 */
#include "KivPublishError.h"

#include <QWidget>
#include "KivAgentClient.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"

namespace {

QString Text(int id)
{
    return GetLangString(id);
}

QString NetworkCheck(int code, int socketError)
{
    if (code == AGENT_ERR_SOCKET)
        return Text(4263) + QStringLiteral("\nError Code: %1").arg(socketError);
    // Agent codes are shown in hexadecimal, so 0x6003 does not appear as 24579.
    return Text(4263) + QStringLiteral("\nError Code: 0x%1").arg(code, 0, 16);
}

bool IsAgentCode(int code)
{
    return code >= 0x6002 && code <= 0x6008;
}

} // namespace

KivPublishErrorBox PublishErrorBox(int code, const QString& name, bool remain, int socketError)
{
    KivPublishErrorBox box;
    const bool full = code == AGENT_ERR_NO_SPACE || code == AGENT_ERR_MEMORY_FULL;
    // While displays remain, a failed connection or full storage asks whether to go on. With
    // remain false the same codes pass this block and get a plain OK box below.
    if (remain && (code == AGENT_ERR_CONNECT || full)) {
        box.type = 4;
        box.hideDialog = true;
        box.boxOverDialog = true;
        // One arg call fills all the places in a single pass, so a display name that contains %1
        // is not itself replaced.
        box.text = code == AGENT_ERR_CONNECT
                       ? QStringLiteral("%1 (%2)\n%3").arg(Text(4209), name, Text(4211))
                       : QStringLiteral("%1 %2 %3").arg(Text(4209), Text(4210), Text(4211));
        return box;
    }
    if (code == AGENT_ERR_CONNECT) {
        box.text = Text(4186);
    } else if (full) {
        box.text = QStringLiteral("%1 %2").arg(Text(4209), Text(4210));
    } else if (code == AGENT_ERR_FILE) {
        box.text = Text(4213);
        box.goOn = true;
    } else if (code == AGENT_ERR_SOCKET) {
        box.text = NetworkCheck(code, socketError);
        box.boxOverDialog = true;
    } else if (IsAgentCode(code)) {
        box.text = NetworkCheck(code, socketError);
    } else if (code == AGENT_ERR_NO_USB) {
        box.text = Text(4274);
        box.tall = true;
    } else {
        box.text = Text(4209);
    }
    return box;
}

KivUpdateErrorText UpdateErrorText(int code, int socketError)
{
    switch (code) {
    case AGENT_ERR_CONNECT: return {Text(4186)};
    case AGENT_ERR_FILE: return {Text(4213)};
    case AGENT_ERR_NO_SPACE:
    case AGENT_ERR_MEMORY_FULL: return {Text(4209) + QLatin1Char('\n') + Text(4210)};
    case AGENT_ERR_SOCKET: return {NetworkCheck(code, socketError)};
    case AGENT_ERR_NO_USB: return {Text(4274), true};
    case AGENT_ERR_MODEL_CODE: return {Text(4341)};
    // Unlike in PublishErrorBox, an unknown code gets an empty text, which makes ShowUpdateError
    // return without a box.
    default: return {IsAgentCode(code) ? NetworkCheck(code, socketError) : QString()};
    }
}

void ShowUpdateError(int code, const CKivAgentClient& client, QWidget* parent)
{
    const KivUpdateErrorText form = UpdateErrorText(code, client.m_socketError);
    if (form.text.isEmpty())
        return;
    CKivMessageBox box(parent);
    box.SetMessage(form.text, QString(), 0);
    if (form.tall) {
        box.m_nHeight = CKivMessageBox::kTallHeight;
        box.m_bStandardFrame = false;
    }
    box.DoModal();
}
