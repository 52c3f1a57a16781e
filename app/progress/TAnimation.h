// The small animation a progress window plays: frames the program draws
// itself, shown one after the other on a timer.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <vector>

class TAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int FrameCount = 9;
    static constexpr int FrameSize = 32;
    static constexpr int FrameMilliseconds = 200;

    explicit TAnimation(QWidget* parent = nullptr);

    // Plays the program's animation `resource`; one it does not have leaves
    // the control empty and still.
    void Play(int resource);
    void Stop();
    bool Active() const { return timer_.isActive(); }
    int Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static std::vector<QPixmap> DrawFrames();

    std::vector<QPixmap> frames_;
    QTimer timer_;
    int frame_ = 0;
};
