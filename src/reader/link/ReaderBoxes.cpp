/*
 * Shows the message boxes for port, communication, data and reader errors through the Ui it is
 * given. Only ShowReaderError chooses its text by a code: code 5 gets a list of supply causes, the
 * others a single line from a table.
 */
#include "reader/link/ReaderBoxes.h"

#include "platform/Ui.h"

#include <QStringList>

void ShowPortNotSet(Ui& ui) { ui.msgBox(QStringLiteral("请先设置串口"), MsgIcon::Warning, QStringLiteral("警告")); }

QString commErrorText()
{
    return QStringList{QStringLiteral("通讯错误"), QStringLiteral("可能出现的情况:"), QStringLiteral("1)串口设置错误"),
                       QStringLiteral("2)机型选择错误"), QStringLiteral("3)设备没有连接"), QStringLiteral("4)设备没有通电")}
        .join(QStringLiteral("\r\n"));
}

void ShowCommError(Ui& ui) { ui.msgBox(commErrorText(), MsgIcon::Warning, QStringLiteral("警告")); }

void ShowDataError(Ui& ui)
{
    ui.msgBox(QStringLiteral("错误：请检查数据是否合法"), MsgIcon::Warning, QStringLiteral("警告"));
}

void ShowReaderError(Ui& ui, uint8_t code, bool fiveVoltSupply)
{
    // Indexed by the code itself, so the order matters. The entry for 5 is null because that code
    // returns before the lookup; the one for 3 means no box.
    static const char* const texts[] = {"未定义的命令", "参数错误", "命令不能执行", nullptr, "命令数据错误", nullptr,
                                        "卡机内有非标准长度的异常长度卡(短卡或长卡)", "卡机处于掉电保护状态"};
    if (code == 5) {
        const QString first = fiveVoltSupply ? QStringLiteral("1、电源输入电压过高(>5V)") : QStringLiteral("1、电源输入电压过高(>15V)");
        const QString text = QStringList{QStringLiteral("可能出现的情况"), first, QStringLiteral("2、电源输入电压过低(<10.5V)"),
                                         QStringLiteral("3、电源输出功率不足")}
                                 .join(QStringLiteral("\r\n"));
        ui.msgBox(text, MsgIcon::Information, QStringLiteral("输入电源电压不在卡机工作范围内"));
        return;
    }
    // The bound is tested first, since a code of 8 or more would read past the table.
    if (code < 8 && texts[code]) ui.msgBox(QString::fromUtf8(texts[code]), MsgIcon::Information, QStringLiteral("错误"));
}
