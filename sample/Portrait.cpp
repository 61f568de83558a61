/*
 * A face number is turned into a portrait by seeding the random generator from it, picking
 * colours, jaw and beard, and painting layers from back to front. Body, head, features, beard and
 * headgear follow in that order, each covering parts of the one before, so the calls cannot be
 * swapped freely. The helpers hold no state of their own: they draw into the image passed in. The
 * picks share one random sequence, so adding, removing or moving one can change the look of
 * existing faces.
 */
#include "Portrait.h"

#include <algorithm>
#include <cmath>

#include "SampleRand.h"
#include "SampleScenario.h"

namespace
{
enum class EKind
{
    Warrior,
    Scholar,
    Lord,
};

// PickOne takes its range from the length of these tables, so adding or removing a colour can
// change which one an existing face gets. HAIRS also has a rule in DrawPortrait: entry 0 must stay
// dark, as it replaces grey hair on warriors.
const CColor SKINS[] = {{238, 204, 166}, {226, 188, 146}, {214, 170, 126}, {198, 152, 112}, {232, 196, 160}};
const CColor HAIRS[] = {{34, 28, 26}, {46, 36, 30}, {60, 46, 36}, {130, 126, 122}};
const CColor ROBES[] = {{60, 90, 150}, {130, 40, 40}, {48, 110, 80}, {110, 70, 130}, {150, 110, 50}, {70, 70, 84}};
const CColor LORD_ROBES[] = {{190, 150, 40}, {120, 30, 50}, {90, 40, 120}, {40, 60, 130}, {150, 40, 30}, {30, 90, 70}};
const CColor METALS[] = {{150, 152, 164}, {172, 132, 64}, {120, 124, 134}, {160, 150, 120}};
const CColor PLUMES[] = {{190, 30, 30}, {220, 200, 60}, {40, 60, 160}, {236, 236, 230}};

// N is deduced from the array, so the index range follows the table. Each call makes one draw from
// the random sequence.
template <typename T, std::size_t N>
const T& PickOne(const T (&arr)[N])
{
    return arr[RandomBelow(static_cast<int>(N))];
}

// Mixes towards a warm near-black, not pure black: the robe {60, 90, 150} at 0.35 becomes {45, 63,
// 101}.
CColor Darker(CColor c, double t)
{
    return MixColor(c, {16, 12, 10}, t);
}

CColor Lighter(CColor c, double t)
{
    return MixColor(c, {250, 248, 240}, t);
}

// Head: centre x 48, y 58; half width 20, half height 26.
constexpr double HX = 48;
// The face thus spans x 28 to 68 and y 32 to 84. The body and the neck use fixed coordinates
// instead, so moving the centre here would part the head from them.
constexpr double HY = 58;
constexpr double HW = 20;
constexpr double HH = 26;

void DrawBody(CImage& img, EKind kind, CColor robe, CColor metal)
{
    const CColor dark = Darker(robe, 0.35);
    // Shoulders and chest.
    img.FillPolygon({6, 120, 10, 100, 24, 91, 40, 86, 56, 86, 72, 91, 86, 100, 90, 120}, dark);
    // Slightly smaller than the dark shape beneath, which stays visible around it as an outline.
    img.FillPolygon({9, 120, 13, 102, 26, 93, 40, 89, 56, 89, 70, 93, 83, 102, 87, 120}, robe);
    if (kind == EKind::Warrior)
    {
        // Armour: shoulder plates and rows of scales.
        const CColor mdark = Darker(metal, 0.4);
        img.FillPolygon({8, 112, 12, 99, 26, 92, 32, 104, 20, 114}, metal);
        img.FillPolygon({88, 112, 84, 99, 70, 92, 64, 104, 76, 114}, metal);
        img.FillPolygon({30, 120, 33, 98, 63, 98, 66, 120}, metal);
        // Every other row is shifted by 3, half the spacing of 6, so the scales interlock: y 102
        // leaves remainder 6 and starts at x 34, y 106 leaves 2 and starts at 37.
        for (double y = 102; y < 120; y += 4)
            for (double x = 34 + (static_cast<int>(y) % 8 == 2 ? 3 : 0); x < 63; x += 6)
                img.DrawLine(x, y, x + 3, y + 2, 1.0, mdark, 0.8);
        img.FillEllipse(48, 106, 4.5, 4.5, Lighter(metal, 0.3));
        img.FillEllipse(48, 106, 2.2, 2.2, mdark);
    }
    else
    {
        // Crossed collars of a robe over a pale inner garment.
        const CColor inner = {226, 220, 200};
        img.FillPolygon({38, 88, 48, 104, 58, 88, 54, 88, 48, 97, 42, 88}, inner);
        // The second collar is drawn later and so lies over this one where they cross.
        img.DrawLine(38, 88, 52, 120, 3.0, Lighter(robe, 0.3));
        img.DrawLine(58, 88, 46, 110, 3.0, Lighter(robe, 0.3));
    }
}

// dJaw is half the width of the chin, 2 pixels above its lowest point; a larger value gives a
// squarer face. Neck and ears come first so that the face covers their inner parts.
void DrawHead(CImage& img, CColor skin, double dJaw)
{
    const CColor shade = Darker(skin, 0.22);
    // Neck, ears, then the face with a shaded right side.
    img.FillPolygon({40, 74, 56, 74, 57, 92, 39, 92}, shade);
    img.FillEllipse(HX - HW - 1, HY + 2, 4.5, 7, shade);
    img.FillEllipse(HX + HW + 1, HY + 2, 4.5, 7, shade);
    img.FillPolygon({HX - HW, HY - 8, HX - HW + 1, HY + 10, HX - dJaw, HY + HH - 2, HX, HY + HH, HX + dJaw, HY + HH - 2,
                     HX + HW - 1, HY + 10, HX + HW, HY - 8, HX + HW - 4, HY - HH + 4, HX, HY - HH, HX - HW + 4,
                     HY - HH + 4},
                    skin);
    // Its right edge repeats the corners of the face outline above, so a change to one must be
    // made in the other. The low weight lets the skin show through.
    img.FillPolygon({HX + 8, HY - HH + 2, HX + HW - 4, HY - HH + 4, HX + HW, HY - 8, HX + HW - 1, HY + 10,
                     HX + dJaw, HY + HH - 2, HX + 6, HY + HH - 1, HX + 12, HY + 4},
                    shade, 0.35);
}

void DrawFeatures(CImage& img, CColor skin, CColor hair, bool bFierce)
{
    const CColor white = {236, 232, 222};
    const CColor iris = {44, 32, 26};
    const CColor line = Darker(skin, 0.55);
    // side is -1 for the left half and 1 for the right, and mirrors each offset from the middle of
    // the face.
    for (int side = -1; side <= 1; side += 2)
    {
        const double ex = HX + side * 8.5;
        const double ey = HY + 1;
        img.FillEllipse(ex, ey, 4.2, 2.2, white);
        img.FillEllipse(ex + side * 0.3, ey, 1.9, 1.9, iris);
        img.DrawLine(ex - 4.5, ey - 1.8, ex + 4.5, ey - 1.8, 1.0, line);
        // Brows: raised at the outer end on a fierce face.
        const double yInner = ey - 5 + (bFierce ? 1.5 : 0);
        const double yOuter = ey - 6 - (bFierce ? 1.5 : 0);
        img.DrawLine(HX + side * 3.5, yInner, HX + side * 13, yOuter, bFierce ? 2.6 : 1.8, hair);
    }
    // Nose and mouth.
    img.DrawLine(HX + 1, HY + 3, HX + 2.5, HY + 11, 1.2, Darker(skin, 0.3));
    img.DrawLine(HX - 2.5, HY + 12, HX + 3, HY + 12, 1.2, Darker(skin, 0.35));
    img.DrawLine(HX - 5, HY + 18, HX + 5, HY + 18, 1.4, {150, 72, 62});
}

// Style 0, like any value without a case, leaves the face shaven. Must run after DrawBody and
// DrawHead, since the longer beards hang over both chin and chest.
void DrawBeard(CImage& img, int nStyle, CColor hair)
{
    switch (nStyle)
    {
    case 1: // moustache
        img.DrawLine(HX - 8, HY + 17, HX - 1, HY + 15, 2.2, hair);
        img.DrawLine(HX + 8, HY + 17, HX + 1, HY + 15, 2.2, hair);
        break;
    case 2: // moustache and pointed tuft
        img.DrawLine(HX - 8, HY + 17, HX - 1, HY + 15, 2.0, hair);
        img.DrawLine(HX + 8, HY + 17, HX + 1, HY + 15, 2.0, hair);
        // Starts below the mouth and ends 7 pixels under the chin.
        img.FillPolygon({HX - 4, HY + 21, HX + 4, HY + 21, HX, HY + 33}, hair);
        break;
    case 3: // long flowing beard
        img.DrawLine(HX - 8, HY + 17, HX - 1, HY + 15, 2.2, hair);
        img.DrawLine(HX + 8, HY + 17, HX + 1, HY + 15, 2.2, hair);
        img.FillPolygon({HX - 10, HY + 20, HX - 5, HY + 21, HX + 5, HY + 21, HX + 10, HY + 20, HX + 7, HY + 36, HX,
                         HY + 46, HX - 7, HY + 36},
                        hair);
        break;
    case 4: // full bristling beard around the jaw
        img.FillPolygon({HX - HW + 1, HY + 6, HX - 10, HY + 16, HX - 6, HY + 21, HX + 6, HY + 21, HX + 10, HY + 16,
                         HX + HW - 1, HY + 6, HX + HW - 2, HY + 18, HX + 10, HY + 30, HX, HY + 34, HX - 10, HY + 30,
                         HX - HW + 2, HY + 18},
                        hair);
        // The bristles spread outwards as they fall: the outermost go from 12 to 15 pixels off the
        // middle.
        for (int k = -3; k <= 3; ++k)
            img.DrawLine(HX + k * 4, HY + 28, HX + k * 5, HY + 35, 1.4, hair);
        // The same line as the mouth in DrawFeatures, drawn again over the beard. A change to the
        // mouth must be made in both places.
        img.DrawLine(HX - 5, HY + 18, HX + 5, HY + 18, 1.4, {150, 72, 62});
        break;
    default:
        break;
    }
}

// The lower edge is the hairline: it climbs from the temples at HY - 2 to HY - 16 in the middle
// and leaves the brow free. The headgear functions other than DrawHelmet call this first and then
// draw over it.
void DrawHair(CImage& img, CColor hair)
{
    img.FillPolygon({HX - HW - 1, HY - 2, HX - HW + 1, HY - HH + 6, HX - 8, HY - HH - 2, HX + 8, HY - HH - 2,
                     HX + HW - 1, HY - HH + 6, HX + HW + 1, HY - 2, HX + HW - 3, HY - 12, HX, HY - 16, HX - HW + 3,
                     HY - 12},
                    hair);
}

// Draws no hair, as the bowl and the cheek guards take its place.
void DrawHelmet(CImage& img, CColor metal, CColor plume)
{
    const CColor dark = Darker(metal, 0.4);
    const CColor light = Lighter(metal, 0.35);
    // Cheek guards, the bowl down to the brow, its rim and the crest.
    img.FillPolygon({HX - HW - 3, HY - 10, HX - HW + 3, HY - 10, HX - HW + 4, HY + 14, HX - HW - 2, HY + 12}, dark);
    img.FillPolygon({HX + HW + 3, HY - 10, HX + HW - 3, HY - 10, HX + HW - 4, HY + 14, HX + HW + 2, HY + 12}, dark);
    std::vector<double> arrBowl;
    // Seventeen points trace a half ellipse from the right (72, 49) over the top (48, 25) to the
    // left (24, 49). The polygon closes along the straight bottom, which the rim drawn next
    // covers.
    for (int k = 0; k <= 16; ++k)
    {
        const double a = 3.14159265358979 * k / 16;
        arrBowl.push_back(HX + (HW + 4) * std::cos(a));
        arrBowl.push_back(HY - 9 - 24 * std::sin(a));
    }
    img.FillPolygon(arrBowl, metal);
    img.FillPolygon({HX - HW - 5, HY - 13, HX + HW + 5, HY - 13, HX + HW + 5, HY - 7, HX - HW - 5, HY - 7}, dark);
    img.FillPolygon({HX - HW - 3, HY - 12, HX + HW + 3, HY - 12, HX + HW + 3, HY - 10, HX - HW - 3, HY - 10}, light);
    img.FillEllipse(HX - 8, HY - 24, 5, 4, light, 0.7);
    img.FillPolygon({HX - 3, HY - 32, HX + 3, HY - 32, HX + 2, HY - 38, HX - 2, HY - 38}, dark);
    // The dip between the two upper tips, at HY - 48, splits the plume into a fork.
    img.FillPolygon({HX - 2, HY - 38, HX + 2, HY - 38, HX + 9, HY - 52, HX + 2, HY - 48, HX - 6, HY - 52}, plume);
    img.FillEllipse(HX, HY - 10, 2.5, 2.5, light);
}

void DrawScholarCap(CImage& img, CColor hair)
{
    const CColor cap = {40, 38, 44};
    DrawHair(img, hair);
    // A tall gauze cap over the topknot, held by a pin.
    img.FillPolygon({HX - 11, HY - 22, HX + 11, HY - 22, HX + 9, HY - 44, HX - 9, HY - 44}, cap);
    img.FillPolygon({HX - 11, HY - 22, HX + 11, HY - 22, HX + 11, HY - 26, HX - 11, HY - 26}, {70, 66, 74});
    // Drawn after the cap, so the pin passes in front of it and sticks out about 8 pixels on each
    // side. Only the left end gets a knob.
    img.DrawLine(HX - 18, HY - 33, HX + 18, HY - 33, 2.0, {200, 180, 120});
    img.FillEllipse(HX - 18, HY - 33, 2, 2, {220, 200, 140});
}

// The caller passes the robe's colour as cloth, so band and clothing match.
void DrawHeadband(CImage& img, CColor hair, CColor cloth)
{
    DrawHair(img, hair);
    // A topknot, and a cloth band round the brow whose ends fly out behind.
    img.FillEllipse(HX, HY - HH - 5, 7, 6, hair);
    img.FillPolygon({HX - 4, HY - HH - 1, HX + 4, HY - HH - 1, HX + 3, HY - HH + 3, HX - 3, HY - HH + 3},
                    Lighter(cloth, 0.2));
    img.FillPolygon({HX - HW - 1, HY - 15, HX + HW + 1, HY - 15, HX + HW + 1, HY - 9, HX - HW - 1, HY - 9}, cloth);
    img.DrawLine(HX - HW - 1, HY - 14, HX + HW + 1, HY - 14, 1.0, Lighter(cloth, 0.3));
    // Starts at the band's right end so that the two join, and reaches 12 pixels beyond the head.
    img.FillPolygon({HX + HW, HY - 14, HX + HW + 12, HY - 6, HX + HW + 9, HY + 2, HX + HW - 1, HY - 9}, cloth);
    img.FillEllipse(HX, HY - 12, 2.5, 2.5, {226, 200, 120});
}

void DrawTurban(CImage& img, CColor hair)
{
    const CColor cloth = {58, 74, 92};
    DrawHair(img, hair);
    // A soft scholar's kerchief over the crown, gathered in folds.
    img.FillPolygon({HX - HW - 2, HY - 12, HX - HW + 1, HY - HH - 2, HX - 8, HY - HH - 10, HX + 8, HY - HH - 10,
                     HX + HW - 1, HY - HH - 2, HX + HW + 2, HY - 12, HX, HY - 16},
                    cloth);
    // The folds draw closer towards the top, from 6 pixels apart to 4. Adding std::abs(k) starts
    // the outer ones lower, following the hem, which drops towards the sides.
    for (int k = -2; k <= 2; ++k)
        img.DrawLine(HX + k * 6, HY - 15 + std::abs(k), HX + k * 4, HY - HH - 8, 1.0, Lighter(cloth, 0.25));
    img.FillPolygon({HX + HW - 2, HY - 18, HX + HW + 8, HY - 4, HX + HW + 4, HY - 2, HX + HW - 3, HY - 12}, cloth);
}

void DrawCrown(CImage& img, CColor hair)
{
    const CColor gold = {214, 172, 64};
    const CColor board = {44, 40, 52};
    DrawHair(img, hair);
    // A crown band, a flat board on top and strings of beads along its front.
    img.FillPolygon({HX - 14, HY - 20, HX + 14, HY - 20, HX + 12, HY - 34, HX - 12, HY - 34}, gold);
    img.FillPolygon({HX - 12, HY - 25, HX + 12, HY - 25, HX + 12, HY - 28, HX - 12, HY - 28}, Darker(gold, 0.3));
    img.FillPolygon({HX - 28, HY - 36, HX + 28, HY - 36, HX + 26, HY - 41, HX - 26, HY - 41}, board);
    img.DrawLine(HX - 28, HY - 36, HX + 28, HY - 36, 1.2, gold);
    // Nine strings, 6 pixels apart. Each has four beads, at y 25, 28.5, 32 and 35.5; the next
    // would pass the limit of 36.
    for (double x = HX - 24; x <= HX + 24; x += 6)
        for (double y = HY - 33; y <= HY - 22; y += 3.5)
            img.FillEllipse(x, y, 1.1, 1.1, {230, 210, 150});
    // Comes after the beads because the middle string runs through the same spot and would
    // otherwise cover it.
    img.FillEllipse(HX, HY - 30, 3, 3, {190, 40, 40});
}
} // namespace

CImage DrawPortrait(int nFace)
{
    // Seeding per face makes a portrait independent of which others were drawn before it.
    CrtSrand(100 + nFace);
    // Face numbers count from 1: the warriors come first, then the scholars, and any number past
    // both groups is a lord.
    const EKind kind = nFace <= SAMPLE_WARRIOR_FACES                          ? EKind::Warrior
                       : nFace <= SAMPLE_WARRIOR_FACES + SAMPLE_SCHOLAR_FACES ? EKind::Scholar
                                                                              : EKind::Lord;
    const CColor skin = PickOne(SKINS);
    CColor hair = PickOne(HAIRS);
    const CColor robe = kind == EKind::Lord ? PickOne(LORD_ROBES) : PickOne(ROBES);
    // Metal and plume are drawn for scholars and lords too, though only warriors show them. This
    // keeps the jaw and beard picks at the same place in the sequence for every kind.
    const CColor metal = PickOne(METALS);
    const CColor plume = PickOne(PLUMES);
    const double dJaw = 9 + RandomBelow(5);
    int nBeard = RandomBelow(5);
    // Scholars get the pointed tuft in place of the full bristling beard, so style 2 is twice as
    // likely for them.
    if (kind == EKind::Scholar && nBeard == 4)
        nBeard = 2;
    // Only the grey entry of HAIRS has a red value above 100, namely 130.
    if (kind == EKind::Warrior && hair.r > 100)
        hair = HAIRS[0];

    CImage img(PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
    img.Fill({0, 0, 0});
    DrawBody(img, kind, robe, metal);
    DrawHead(img, skin, dJaw);
    // The extra draw happens for warriors alone, as && stops early for the others. It is the last
    // one, so it shifts no other pick.
    DrawFeatures(img, skin, hair, kind == EKind::Warrior && RandomBelow(2) == 0);
    DrawBeard(img, nBeard, hair);
    // Headgear goes by face number, not by chance: warriors with a multiple of 3 wear the band and
    // the rest a helmet, while scholars alternate between kerchief and cap.
    if (kind == EKind::Warrior && nFace % 3 == 0)
        DrawHeadband(img, hair, robe);
    else if (kind == EKind::Warrior)
        DrawHelmet(img, metal, plume);
    else if (kind == EKind::Scholar && nFace % 2 == 0)
        DrawTurban(img, hair);
    else if (kind == EKind::Scholar)
        DrawScholarCap(img, hair);
    else
        DrawCrown(img, hair);
    return img;
}
