// Helpers of the map tests: modal dialogs answered by typed keys, error
// boxes recorded instead of shown.
#pragma once

#include "controls/fields/ErrorBox.h"
#include "tests/controls/ControlTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Where the simulated ECU keeps its map items, and the map's shape.
constexpr int SpeedAxisAddress = 16;
constexpr int LoadAxisAddress = 24;
constexpr int MapAddress = 32;
constexpr int TrimAddress = 64;
constexpr int MapColumns = 5;
constexpr int MapRows = 4;

// Names parameterised cases after their `name` field.
struct CaseTitle {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& info) const
    {
        return info.param.name;
    }
};

// Once the next modal dialog is up and active, runs `answer` on it. A dialog
// the answer leaves open is a failure and is cancelled, so no test hangs.
inline void AnswerModal(std::function<void(QDialog*)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog came up";
            return;
        }
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
        answer(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    });
}

// Records the error boxes while it lives.
class TErrorBoxRecorder {
public:
    TErrorBoxRecorder()
    {
        SetErrorBoxSink([this](const QString& title, const QString& text) { boxes.emplace_back(title, text); });
    }
    ~TErrorBoxRecorder() { SetErrorBoxSink({}); }
    TErrorBoxRecorder(const TErrorBoxRecorder&) = delete;
    TErrorBoxRecorder& operator=(const TErrorBoxRecorder&) = delete;

    std::vector<std::pair<QString, QString>> boxes;
};
