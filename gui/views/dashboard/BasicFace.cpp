/*
 * Lays out the dashboard with plain figures and two pictures, and fills the figures from the state
 * it is given. The constructor uses the base class to make the bars, modes and service controls,
 * then places its own groups downwards in the right-hand part. Show() lets the base class update
 * the shared bars and figures before it sets the setpoint, temperature and pressures. The class
 * stays private to its translation unit, and callers get it from MakeBasicFace() as a
 * CDashboardFace.
 */
#include "gui/views/dashboard/DashboardFace.h"
#include "gui/views/dashboard/DashboardIds.h"

#include <algorithm>

using namespace dashboard_id;
using namespace instruments;
using namespace layout;

namespace {

// A picture at its own size in the middle of a white card.
class CFramedPicture final : public Instrument {
public:
    // The bitmap is taken by value and moved into the member, so the instrument owns it for as
    // long as it may have to draw.
    CFramedPicture(win::Window& parent, int id, const win::Rect& bounds, win::Bitmap picture)
        : Instrument(parent, id, bounds), m_picture(std::move(picture))
    {}

private:
    void Draw(Painter& painter, const RectF& area) override
    {
        // The card is drawn before the test, so an empty bitmap still leaves a blank card and no
        // hole in the layout.
        painter.FramedRoundRect(area, 3, palette::kFace, palette::kGrid);
        if (!m_picture)
            return;
        const SIZE size = win::SizeOf(m_picture.get());
        // Shrinks a picture to fit within 80% of the card but never enlarges it. In an area of 200
        // by 100, a picture of 400 by 100 gets min(1, 0.4, 0.8) = 0.4 and is shown at 160 by 40,
        // while one of 50 by 20 keeps its size.
        const double scale = std::min({1.0, 0.8 * area.width / size.cx, 0.8 * area.height / size.cy});
        const win::Size shown{static_cast<int>(scale * size.cx), static_cast<int>(scale * size.cy)};
        // The centring is done in the units of the layout, and ToPixels() converts the finished
        // rectangle in one go.
        const win::Size card = ClientSize();
        win::DrawBitmap(painter.Dc(), m_picture.get(),
                        win::ToPixels({(card.width - shown.width) / 2, (card.height - shown.height) / 2, shown.width,
                                       shown.height}));
    }

    win::Bitmap m_picture;
};

// The compact layout: figures in place of gauges, and no health status.
class CBasicFace final : public CDashboardFace {
public:
    explicit CBasicFace(CPage& page);

    void Show(const DashboardState& state) override;

private:
    static constexpr int kPitch = kDisplayHeight + kMargin;

    Display* AddDisplay(int id, std::wstring_view label, const win::Rect& area, int row);
    void AddPicture(int id, std::wstring_view pathItem, const win::Rect& bounds);

    Display* m_setpoint;
    Display* m_supply;
    Display* m_cPlus;
    Display* m_cMinus;
    Display* m_temperature;
};

CBasicFace::CBasicFace(CPage& page) : CDashboardFace(page, kBasicAlarms)
{
    // AddBars() makes the bars that the base class's Show() writes to, and returns the place left
    // for the setpoint figure, which each face fills itself.
    m_setpoint = &page.Add<Display>(kSetpoint, AddBars(Figures::BelowBars));

    constexpr win::Rect kModes{kRight.x, kRight.y, kRight.width, kModesHeight};
    AddModes(Column(kModes, 0, 2), {L"Automatic Setpoint Mode", L"Local Override Setpoint Mode", L"DTM Setpoint Mode"});
    AddService(Column(kModes, 1, 2));

    // Three rows need two pitches and one more display height, since no margin follows the last
    // row.
    constexpr win::Rect kSensors = Below(kModes, GroupHeight(2 * kPitch + kDisplayHeight));
    const win::Rect pressures = page.AddGroup(L"Pressures", Column(kSensors, 0, 2));
    m_supply = AddDisplay(kSupplyPressure, L"Supply Pressure:", pressures, 0);
    m_cPlus = AddDisplay(kCPlusPressure, L"C + Pressure:", pressures, 1);
    m_cMinus = AddDisplay(kCMinusPressure, L"C - Pressure:", pressures, 2);
    m_temperature = AddDisplay(kTemperature, L"Temperature:", page.AddGroup(L"Temperature", Column(kSensors, 1, 2)), 0);

    // The pictures get whatever height the groups above leave, so a taller group makes them
    // smaller.
    constexpr win::Rect kPictures = Below(kSensors, kRight.Bottom() - kSensors.Bottom() - kGap);
    AddPicture(kLogo, L"CompanyLogoPath", Column(kPictures, 0, 2));
    AddPicture(kDevicePicture, L"DeviceImagePath", Column(kPictures, 1, 2));
}

Display* CBasicFace::AddDisplay(int id, std::wstring_view label, const win::Rect& area, int row)
{
    const win::Rect labelBounds{area.x, area.y + row * kPitch, kLabelWidth, kDisplayHeight};
    m_page.AddLabel(label, labelBounds, SS_CENTERIMAGE);
    return &m_page.Add<Display>(id, RightOf(labelBounds, area.width - kLabelWidth - kGap));
}

void CBasicFace::AddPicture(int id, std::wstring_view pathItem, const win::Rect& bounds)
{
    m_page.Add<CFramedPicture>(id, bounds, win::LoadBitmapFile(m_page.GetItem(pathItem)));
}

void CBasicFace::Show(const DashboardState& state)
{
    CDashboardFace::Show(state);
    const CSharedDeviceState& device = m_page.Device();
    const CUnits& units = m_page.Units();
    const DashboardReadings& readings = state.readings;
    ShowTravel(*m_setpoint, state.setpoint, FormatOf(units.setpoint), state);
    ShowReading(*m_temperature, readings.temperature, FormatOf(units.temperature), state);

    // Until it is known whether there is a pressure board, the reading is shown as it stands. Once
    // known, a missing board makes all three pressures not available, and a missing chamber just
    // its own: a single-acting actuator keeps supply and C plus but shows NA for C minus.
    const auto showPressure = [&](Display& display, const Reading& reading, bool hasChamber) {
        if (!readings.pressureBoardKnown || (device.pressureBoardPresent && hasChamber))
            ShowReading(display, reading, FormatOf(units.pressure), state);
        else
            ShowNotAvailable(display);
    };
    showPressure(*m_supply, readings.supply, true);
    showPressure(*m_cPlus, readings.cPlus, true);
    // What the last positioner had tells nothing of the actuator of the one that answers.
    showPressure(*m_cMinus, readings.cMinus, device.doubleActing || !device.actuatorKnown);
}

} // namespace

std::unique_ptr<CDashboardFace> MakeBasicFace(CPage& page)
{
    return std::make_unique<CBasicFace>(page);
}
