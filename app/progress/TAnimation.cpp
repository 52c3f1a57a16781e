/*
 * Draws a ring of dots as a set of pixmaps and shows them one after another on a timer. Play draws
 * the frames on first use, goes back to frame zero and starts the timer. Each timeout advances the
 * frame and schedules a repaint, and paintEvent centres the current pixmap. An unknown resource
 * stops the timer and drops the frames, so nothing is painted.
 */
#include "app/progress/TAnimation.h"

#include "platform/UserInterface.h"

#include <QPainter>

#include <cmath>
#include <numbers>

TAnimation::TAnimation(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(FrameMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Wraps from 8 back to 0, so frame_ always indexes one of the FrameCount pixmaps.
        frame_ = (frame_ + 1) % FrameCount;
        update();
    });
}

std::vector<QPixmap> TAnimation::DrawFrames()
{
    // Nine dots on a ring; the lit one moves round a step per frame, the two
    // behind it fading.
    std::vector<QPixmap> frames;
    const QPointF centre(FrameSize / 2.0, FrameSize / 2.0);
    // A 5 px margin keeps each 3.5 px dot inside the pixmap: 16 - 5 + 3.5 = 14.5, below 16.
    const double radius = FrameSize / 2.0 - 5.0;
    for (int frame = 0; frame < FrameCount; ++frame) {
        QPixmap pixmap(FrameSize, FrameSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int dot = 0; dot < FrameCount; ++dot) {
            // Subtracting a quarter turn puts dot 0 at the top; because Qt's y axis points down,
            // higher dots run clockwise.
            const double angle = 2.0 * std::numbers::pi * dot / FrameCount - std::numbers::pi / 2.0;
            // Frame 0 and dot 8 give (0 - 8 + 9) % 9 = 1, so dot 8 is the second brightest.
            const int behind = (frame - dot + FrameCount) % FrameCount;
            const int alpha = behind == 0 ? 255 : behind == 1 ? 160 : behind == 2 ? 100 : 45;
            painter.setBrush(QColor(0, 0, 0x9B, alpha));
            painter.drawEllipse(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)), 3.5, 3.5);
        }
        frames.push_back(pixmap);
    }
    return frames;
}

void TAnimation::Play(int resource)
{
    if (resource != ProgressAnimation) {
        Stop();
        frames_.clear();
        update();
        return;
    }
    // The frames are kept once drawn and are redrawn only after an unknown resource has cleared
    // them.
    if (frames_.empty())
        frames_ = DrawFrames();
    frame_ = 0;
    timer_.start();
    update();
}

void TAnimation::Stop()
{
    timer_.stop();
}

void TAnimation::paintEvent(QPaintEvent*)
{
    if (frames_.empty())
        return;
    QPainter painter(this);
    const QPixmap& pixmap = frames_[static_cast<std::size_t>(frame_)];
    painter.drawPixmap((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2, pixmap);
}
