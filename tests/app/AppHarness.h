#pragma once
// Runs the whole program in the test process: a fresh CTALOApp per test, offscreen,
// with settings in a temporary folder and the file dialog, the message box and the
// command line answered by the test.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/TALO.h"
#include "app/TALOView.h"
#include "framework/BackgroundWork.h"
#include "framework/CommandLineInfo.h"
#include "framework/Dialog.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "tests/framework/qt/QtTestApp.h"
#include "tests/support/BmpBytes.h"

struct ShownMessage {
    std::string text;
    unsigned style;
};

struct Rgb {
    int red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// A 24-bit BMP file of width x height whose pixel (x, y) is colour(x, y).
template <typename ColourAt>
std::vector<std::uint8_t> Bmp24(int width, int height, ColourAt colour) {
    std::vector<talo_test::Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            pixels.push_back({static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
                              static_cast<std::uint8_t>(c.blue)});
        }
    }
    return talo_test::Bmp24(width, height, pixels);
}

inline Rgb At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

class TaloAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("settings"));
        InstallHooks();
    }

    // The message box and the file dialog answer through the test.
    void InstallHooks() {
        SetMessageBoxHook([this](const std::string& text, unsigned style) {
            m_messages.push_back({text, style});
            return IDOK;
        });
        CFileDialog::SetHook([this](const CFileDialog& dialog) -> std::optional<std::string> {
            m_dialogs.push_back(
                {dialog.IsOpenDialog(), dialog.GetFlags(), dialog.GetFilters().size(), dialog.GetInitialFileName()});
            if (m_answers.empty()) return std::nullopt;
            std::optional<std::string> answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }

    void TearDown() override {
        m_app.reset();
        CFileDialog::SetHook({});
        CDialog::SetModalHook({});
        SetMessageBoxHook({});
        AfxSetCommandLineParams(std::nullopt);
    }

    bool Start(std::vector<std::string> params = {}) {
        AfxSetCommandLineParams(std::move(params));
        m_app = std::make_unique<CTALOApp>();
        const bool started = m_app->InitInstance();
        CBackgroundWork::WaitForIdle();  // a picture named on the command line is read off the UI thread
        if (started && Frame() != nullptr) Frame()->GetWidget()->resize(1200, 1100);
        return started;
    }

    // Ends the program as closing the window does, and starts it again.
    bool Restart() {
        m_app->ExitInstance();
        m_app.reset();
        return Start();
    }

    CMainFrame* Frame() const { return static_cast<CMainFrame*>(AfxGetMainWnd()); }
    CTALOView* View() const { return static_cast<CTALOView*>(Frame()->GetActiveView()); }
    // Carries out a command and waits for the work it started, as a user would.
    void Command(unsigned id) {
        Frame()->OnCommand(id);
        CBackgroundWork::WaitForIdle();
    }
    std::string Caption() const { return Frame()->GetWindowText(); }

    // The next file dialog answers with path; nullopt cancels it.
    void AnswerDialog(std::optional<std::string> path) { m_answers.push_back(std::move(path)); }

    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const QString path = m_dir.filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return QFile::encodeName(path).toStdString();
    }

    // Writes a file by a path of bytes, which need not be valid UTF-8.
    static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << path;
    }

    // A path in the test's folder; name is taken as bytes.
    std::string PathIn(const std::string& name) const {
        return QFile::encodeName(m_dir.path()).toStdString() + "/" + name;
    }

    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(View()->GetWidget())->viewport(); }

    // What the view shows now, painted afresh.
    QImage Grab() const { return Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    Rgb Background() const {
        const QColor c = Viewport()->palette().color(QPalette::Base);
        return {c.red(), c.green(), c.blue()};
    }

    struct DialogSeen {
        bool open;
        unsigned flags;
        std::size_t filterCount;
        std::string initialFileName;
    };

    QTemporaryDir m_dir;
    std::unique_ptr<CTALOApp> m_app;
    std::vector<ShownMessage> m_messages;
    std::vector<DialogSeen> m_dialogs;
    std::deque<std::optional<std::string>> m_answers;
};
