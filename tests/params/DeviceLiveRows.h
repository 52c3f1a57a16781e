// The device table's link, refresher and live values, read from its stored
// form under a plain root named "Module", as the table itself would read them.
#pragma once

#include "link/LinkClasses.h"
#include "params/ParamClasses.h"
#include "platform/FormStreaming.h"
#include "platform/TextForm.h"

#include <fstream>
#include <sstream>
#include <string>

// The nine live values in packet order.
inline constexpr const char* DeviceLiveRows[] = {
    "VAL_GIRI",           "VALORE_LAMBDA",            "VALOR_TPS",
    "VALORE_MINIMO_TPS",  "POSIZIONE_ATTUATORE",      "VALORE_POSIZIONE_DEFAULT",
    "FASCIA_LAMBDA",      "FASCIA_TPS",               "VAL_TEMPERATURA"};

// The handlers the live rows name.
inline constexpr const char* DeviceLiveHandlers[] = {"VAL_GIRIGetData", "FASCIA_LAMBDAGetData",
                                                      "FASCIA_TPSGetData"};

inline bool LoadDeviceLiveRows(const char* formPath, TComponent& root, const TMethodTable& methods,
                               std::string& error)
{
    std::ifstream in(formPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    TFormObject table;
    if (!ParseTextForm(text.str(), table, error))
        return false;
    TFormObject rows{"TComponent", "Module", {}, {}};
    for (const TFormObject& child : table.children)
        if (child.className == "TQorConnection" || child.className == "TDataRefresher"
            || child.className == "TQorPacketData")
            rows.children.push_back(child);
    TClassRegistry classes;
    RegisterLinkClasses(classes);
    RegisterParamClasses(classes);
    return LoadForm(rows, root, classes, &methods, error);
}
