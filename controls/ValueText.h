// How the controls write a parameter's value.
#pragma once

#include <QString>

#include <string>

// A conversion sentinel or a value that is not a finite number: no value to show.
bool IsNoValue(double value);
// "---" for no value, else the general number text with the locale's separator.
QString ValueText(double value);
// As ValueText, in the digit picture `picture` when it is not empty.
QString PictureValueText(double value, const std::string& picture);
