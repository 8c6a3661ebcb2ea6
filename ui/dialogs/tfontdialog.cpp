// SPDX-License-Identifier: GPL-3.0-or-later
#include "tfontdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Pairs a translatable colour name with the RGB value that fills its swatch and that is stored as
// the item's data.
struct NamedColor {
    const char *name;
    QRgb rgb;
};

// The sixteen basic colours; the names are only marked here and translated with tr when the combo
// box is filled.
constexpr NamedColor kColors[] = {
    {QT_TRANSLATE_NOOP("TFontDialog", "Black"), 0x000000},
    {QT_TRANSLATE_NOOP("TFontDialog", "Maroon"), 0x800000},
    {QT_TRANSLATE_NOOP("TFontDialog", "Green"), 0x008000},
    {QT_TRANSLATE_NOOP("TFontDialog", "Olive"), 0x808000},
    {QT_TRANSLATE_NOOP("TFontDialog", "Navy"), 0x000080},
    {QT_TRANSLATE_NOOP("TFontDialog", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("TFontDialog", "Teal"), 0x008080},
    {QT_TRANSLATE_NOOP("TFontDialog", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("TFontDialog", "Silver"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("TFontDialog", "Red"), 0xFF0000},
    {QT_TRANSLATE_NOOP("TFontDialog", "Lime"), 0x00FF00},
    {QT_TRANSLATE_NOOP("TFontDialog", "Yellow"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("TFontDialog", "Blue"), 0x0000FF},
    {QT_TRANSLATE_NOOP("TFontDialog", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("TFontDialog", "Aqua"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("TFontDialog", "White"), 0xFFFFFF},
};

// The row order encodes the style: adding 2 means bold and adding 1 means italic, so Bold Italic
// is row 3. setChoice and choice rely on this order.
const char *const kStyles[]
    = {QT_TRANSLATE_NOOP("TFontDialog", "Regular"), QT_TRANSLATE_NOOP("TFontDialog", "Italic"),
        QT_TRANSLATE_NOOP("TFontDialog", "Bold"), QT_TRANSLATE_NOOP("TFontDialog", "Bold Italic")};

} // namespace

TFontDialog::TFontDialog(QWidget *parent)
    : QDialog(parent)
    , m_face(new QFontComboBox(this))
    , m_style(new QListWidget(this))
    , m_size(new QListWidget(this))
    , m_underline(new QCheckBox(tr("Und&erline"), this))
    , m_strikeOut(new QCheckBox(tr("Stri&keout"), this))
    , m_color(new QComboBox(this))
    , m_sample(new QLabel(QStringLiteral("AaBbYyZz"), this))
{
    // Application modal, so no other window takes input while the font is being chosen.
    setWindowTitle(tr("Font"));
    setWindowModality(Qt::ApplicationModal);
    for (const char *style : kStyles)
        m_style->addItem(tr(style));
    // One row per whole point size from 8 to 16, so row r stands for MinFontSize + r points.
    for (int size = MinFontSize; size <= MaxFontSize; ++size)
        m_size->addItem(QString::number(size));
    for (const NamedColor &c : kColors) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(c.rgb));
        // The QColor kept as item data is what setChoice matches with findData and what choice
        // returns.
        m_color->addItem(QIcon(swatch), tr(c.name), QColor::fromRgb(c.rgb));
    }
    m_sample->setMinimumHeight(40);
    m_sample->setAlignment(Qt::AlignCenter);

    auto *grid = new QGridLayout;
    auto *faceLabel = new QLabel(tr("&Font:"), this);
    faceLabel->setBuddy(m_face);
    auto *styleLabel = new QLabel(tr("Font st&yle:"), this);
    styleLabel->setBuddy(m_style);
    auto *sizeLabel = new QLabel(tr("&Size:"), this);
    sizeLabel->setBuddy(m_size);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    // Top-aligned, so the single-line face box stays at the top of a row that the taller lists
    // stretch.
    grid->addWidget(m_face, 1, 0, Qt::AlignTop);
    grid->addWidget(m_style, 1, 1);
    grid->addWidget(m_size, 1, 2);

    auto *effects = new QGroupBox(tr("Effects"), this);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    auto *colorLabel = new QLabel(tr("&Color:"), effects);
    colorLabel->setBuddy(m_color);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(m_color);
    auto *sampleBox = new QGroupBox(tr("Sample"), this);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);
    grid->addWidget(effects, 2, 0);
    grid->addWidget(sampleBox, 2, 1, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Each control's change rebuilds the sample from choice(), so the sample always shows what OK
    // would return.
    connect(m_face, &QFontComboBox::currentFontChanged, this, &TFontDialog::updateSample);
    connect(m_style, &QListWidget::currentRowChanged, this, &TFontDialog::updateSample);
    connect(m_size, &QListWidget::currentRowChanged, this, &TFontDialog::updateSample);
    connect(m_underline, &QCheckBox::toggled, this, &TFontDialog::updateSample);
    connect(m_strikeOut, &QCheckBox::toggled, this, &TFontDialog::updateSample);
    connect(m_color, &QComboBox::currentIndexChanged, this, &TFontDialog::updateSample);
}

void TFontDialog::setChoice(const FontChoice &choice)
{
    // Set before the controls change, because each change calls updateSample, which reads m_base
    // through choice().
    m_base = choice.font;
    m_face->setCurrentFont(choice.font);
    // A bold, non-italic font gives 2 + 0 = row 2, which is "Bold".
    m_style->setCurrentRow((choice.font.bold() ? 2 : 0) + (choice.font.italic() ? 1 : 0));
    // Sizes outside the list are clamped: 20 points selects row 8 (16 points), and 8.25 rounds to
    // row 0.
    const int size = qBound(MinFontSize, qRound(choice.font.pointSizeF()), MaxFontSize);
    m_size->setCurrentRow(size - MinFontSize);
    m_underline->setChecked(choice.font.underline());
    m_strikeOut->setChecked(choice.font.strikeOut());
    const int colorIndex = m_color->findData(choice.color);
    // A colour that is not among the sixteen falls back to row 0, black.
    m_color->setCurrentIndex(colorIndex < 0 ? 0 : colorIndex);
    // Updates the sample even when no control changed and so no signal fired.
    updateSample();
}

FontChoice TFontDialog::choice() const
{
    // Starting from the given font keeps its attributes that the dialog does not show.
    QFont font = m_base;
    // Keep the families of the font we were given while its face is still chosen, so the
    // fallbacks of a face this machine lacks are not lost.
    if (m_face->currentFont().family() != QFontInfo(m_base).family())
        font.setFamilies({m_face->currentFont().family()});
    // currentRow is -1 when no row is selected; this is clamped to 0, Regular.
    const int style = std::max(m_style->currentRow(), 0);
    font.setBold(style >= 2);
    font.setItalic(style % 2 == 1);
    // An unselected size list likewise gives MinFontSize.
    const int size = MinFontSize + std::max(m_size->currentRow(), 0);
    // The initial 8-point face is 8.25 points (11 pixels); other sizes are whole points.
    if (qRound(m_base.pointSizeF()) != size)
        font.setPointSize(size);
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    return {font, m_color->currentData().value<QColor>()};
}

// The colour goes to the label's WindowText role, which is the role a QLabel draws its text in.
void TFontDialog::updateSample()
{
    const FontChoice current = choice();
    m_sample->setFont(current.font);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::WindowText, current.color);
    m_sample->setPalette(p);
}
