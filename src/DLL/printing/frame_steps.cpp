#include "printing/frame_steps.h"

#include <initializer_list>

namespace oq::printing {

namespace {

using namespace frame;

// The page's texts and pictures the tables refer to by number.
constexpr int kDate = kFrameDate, kCopyLabel = kFrameCopyLabel, kVersionLabel = kFrameVersionLabel;
constexpr int kEuro = kFrameEuro, kCobrado = kFrameCobrado, kEcAceitante = kFrameEcAceitante, kPonto = kFramePonto,
              kVirgula = kFrameVirgula, kProcComp = kFrameProcComp;

// The heading picture of column n (0 for A) at x millimetres.
constexpr FrameStep Column(int n, double x) { return Picture(kFrameColumnA + n, x, 41.5); }

// ---------------------------------------------------------------- what both frames draw

// The printer's state, the customer row's labels and boxes, the
// observations box, the acceptance circle, the top band and the rule under
// the title.
constexpr FrameStep kOpening[] = {
    // Printer state.
    Scale(1), Fill(0), Style(0),
    // Customer row: labels, then their boxes.
    Font("Times New Roman", 7, false),
    Label(1, 32.5, "Código de Terceiro"), Label(31, 32.5, "Nº Cliente"), Label(60, 32.5, "Nº Contrato"),
    Label(89, 32.5, "Credencial Porte Pago"), Label(124, 32.5, "Nome do Cliente Expedidor"),
    Label(228, 32.5, "Nº Fiscal"),
    Box(25, 5, 0.1, 1, 36), Box(23, 5, 0.1, 31, 36), Box(25, 5, 0.1, 59, 36), Box(33, 5, 0.1, 89, 36),
    Box(100, 5, 0.1, 124, 36), Box(34, 5, 0.1, 228, 36),
    // Observations.
    Font("Arial", 8, true), Label(5, 152, "Observações"), Box(165, 26, 0.35, 5, 156),
    // Acceptance.
    Font("Times New Roman", 7, true), Label(143, 127, "Aceite - Conferido"), Picture(kFrameCircle, 142.5, 131),
    // Top band and the rule under the title.
    Box(262, 32.1, 0.35, 0, 0), Box(80, 0, 0.2, 1, 20),
};

// The shaded charges field, the sender field and the ruled lines of both.
constexpr FrameStep kChargesAndSender[] = {
    Fill(kGrey), Style(0), Grey(70.8, 27.8, 190.1, 118.1),
    Box(120, 28, 0, 5, 121),
    Font("Arial", 7, true), Label(7, 121.5, "(Endereço do Remetente)"), Label(7, 145, "(Rubrica do Entregador)"),
    Box(100, 0, 0, 7, 128.5), Box(100, 0, 0, 7, 133.5), Box(100, 0, 0, 7, 142),
    Box(67, 0, 0, 192, 123), Box(67, 0, 0, 192, 130), Box(67, 0, 0, 192, 137),
};

// The amount cells with their point and comma, and the rule over the
// document block.
constexpr FrameStep kAmountCells[] = {
    Picture(kPonto, 228.5, 138), Picture(kVirgula, 247.5, 138),
    Box(5, 6.5, 0.1, 216.5, 138), Box(5, 6.5, 0.1, 222.5, 138), Box(5, 6.5, 0.1, 230, 138),
    Box(5, 6.5, 0.1, 236, 138), Box(5, 6.5, 0.1, 242, 138), Box(5, 6.5, 0.1, 249, 138),
    Box(5, 6.5, 0.1, 255, 138),
    Box(77, 0, 0, 184, 156),
};

// The accepting-office field on its grey ground: four groups of cells, each
// a base line with tall strokes at its ends and short ones between the cells.
constexpr FrameStep kAcceptingOffice[] = {
    Fill(kGrey), Style(0), Grey(73.8, 11.8, 185.1, 19.1),
    Box(0, 5, 0.1, 186.5, 24.7), Box(0, 3, 0.1, 190, 26.6), Box(0, 3, 0.1, 194, 26.6),
    Box(0, 3.1, 0.1, 198, 26.6), Box(0, 3.1, 0.1, 202, 26.6), Box(0, 3.1, 0.1, 206, 26.6),
    Box(0, 3.1, 0.1, 210, 26.6), Box(0, 5.1, 0.1, 214.5, 24.7), Box(28.2, 0, 0.1, 186.5, 30.1),
    Box(0, 5, 0.1, 216, 25.1), Box(0, 3, 0.1, 220, 27.1), Box(0, 5, 0.1, 224, 25.1),
    Box(8, 0, 0.1, 216, 30.1),
    Box(0, 5, 0.1, 225.5, 25.1), Box(0, 3, 0.1, 229.5, 27.1), Box(0, 5, 0.1, 233.5, 25.1),
    Box(8, 0, 0.1, 225.5, 30.1),
    Box(0, 5, 0.1, 234.7, 25.1), Box(0, 3, 0.1, 238, 27.1), Box(0, 3, 0.1, 242, 27.1),
    Box(0, 5, 0.1, 246, 25.1), Box(0, 3, 0.1, 250, 27.1), Box(0, 3, 0.1, 254, 27.1),
    Box(0, 5, 0.1, 257.8, 25.1), Box(23.2, 0, 0.1, 234.7, 30.1),
};

// ---------------------------------------------------------------- the older frame

constexpr FrameStep kOlderHead[] = {
    // Titles, payment boxes and date box.
    Font("Arial", 11, true), Label(40, 6.5, "OBJECTOS POSTAIS"),
    Font("Arial", 8, true), Label(2, 21.1, "Pagamento"),
    Font("Arial", 10, true), Label(40, 11.5, "Doro Quillaros "),
    Box(4, 4, 0.1, 2, 26), Box(4, 4, 0.1, 22, 26), Box(4, 4, 0.1, 42, 26), Box(4, 4, 0.1, 80, 26),
    Box(26, 4, 0.1, 115, 26),
    Font("Arial", 8, true),
    Label(85.5, 26, "Conta Corrente "), Label(112.6, 17.5, "Data da Requisição"),
    Label(115.6, 21, "Ano - Mês - Dia"), Slot(kDate, 119, 26.2), Label(8, 26, "a Pronto"),
    Label(28, 26, "Diferido"), Label(49, 26, "JPP Credenciados"),
};

constexpr FrameStep kOlderMiddle[] = {
    // Copy and version labels.
    Slot(kCopyLabel, 150, 182), Slot(kVersionLabel, 100, 182),
    // Stamps.
    Picture(kCobrado, 198.5, 141.5), Picture(kEuro, 212.5, 140),
    Fore(0), Style(2),
    Font("Arial", 7, true), Label(195, 114.5, "Observações"), Label(193.5, 151.5, "Por"),
};

constexpr FrameStep kOlderDocument[] = {
    Font("Arial", 9, true), Label(210, 160, "Doc. Nº"), Box(17, 5, 0.1, 234, 160),
    Label(210, 180, "Nº de  Páginas"), Label(210, 170, "Página Nº"), Box(17, 5, 0.1, 234, 170),
    Box(17, 5, 0.1, 234, 180),
};

constexpr FrameStep kOlderRequisition[] = {
    Font("Times New Roman", 7, true), Label(186.5, 16, "Nº de Requisição"), Picture(kEcAceitante, 186.5, 20),
    Fill(0),
};

// A detail row is sixteen groups of character cells. A group has tall
// strokes (4 mm from the row's top) at its ends and where its figures part,
// short strokes (3 mm, from 1 mm down) between the other cells, and a base
// line 4 mm down; its strokes are drawn from left to right.
constexpr FrameStep Tall(double x) { return Box(0, 4, 0.1, x, 0); }
constexpr FrameStep Short(double x) { return Box(0, 3, 0.1, x, 1); }
constexpr FrameStep Base(double x, double w) { return Box(w, 0, 0.1, x, 4); }

// The steps of a detail row, heights from the row's top.
constexpr FrameStep kDetailRow[] = {
    Font("Times New Roman", 7, true), Fill(0),
    Tall(12), Short(16), Tall(20), Base(12, 8.1),
    Tall(26.1), Short(30), Short(34), Tall(38), Base(26.1, 12.1),
    Tall(43.7), Short(47.7), Short(51.7), Tall(55.7), Short(59.7), Short(64), Tall(68), Base(43.7, 24.1),
    Tall(74.4), Short(78.4), Short(82.4), Short(86.4), Tall(90.4), Short(94.4), Short(98.4), Tall(102.4),
    Base(74.4, 28.1),
    Tall(108.5), Tall(112.5), Base(108.5, 3.8),
    Tall(118.5), Tall(122.5), Base(118.6, 3.9),
    Tall(129), Tall(132.5), Base(129, 3.5),
    Tall(139), Tall(142.7), Base(139, 3.7),
    // Groups 9 to 11: all their strokes, then their base lines.
    Tall(149), Short(153), Tall(157), Tall(158), Short(162), Tall(166), Tall(167), Short(171), Tall(175),
    Base(149, 8.1), Base(158, 8.1), Base(167, 8.1),
    // Group 12 with its comma between the fifth and sixth cells.
    Tall(181.1), Short(185), Short(188.9), Tall(192.9), Short(196.3), Short(199.9),
    Size(8), Mode(9), Style(0), Label(199.5, 2.1, ","), Mode(13), Style(0), Size(7),
    Short(203.9), Tall(207.9), Base(181.1, 27.1),
    Tall(214), Tall(217.5), Base(214, 3.5),
    Tall(223.4), Tall(226.8), Base(223.4, 3.5),
    Tall(232.5), Short(236.5), Short(240.5), Short(244.5), Tall(248.5), Base(232.5, 16),
    Tall(255), Tall(258.5), Base(255, 3.5),
};

constexpr FrameStep kOlderColumns[] = {
    // Side bar and column headings A to N.
    Picture(kProcComp, 0, 126.5),
    Column(0, 0), Column(1, 20.6), Column(2, 38.6), Column(3, 68.8), Column(4, 102.7), Column(5, 113.1),
    Column(6, 123.3), Column(7, 133.5), Column(8, 143.5), Column(9, 175.7), Column(10, 208), Column(11, 218),
    Column(12, 227.3), Column(13, 249.5),
};

// The twelve detail rows, 6 mm apart from 43 mm down.
std::vector<FrameStep> DetailRows() {
    std::vector<FrameStep> s;
    for (int i = 1; i <= 12; ++i) {
        const double top = 43 + 6 * (i - 1);
        for (FrameStep step : kDetailRow) {
            if (step.op == FrameStep::Op::Box) step.e += top;
            if (step.op == FrameStep::Op::Label) step.b += top;
            s.push_back(step);
        }
    }
    return s;
}

constexpr BlankCell kOlderLastRow[] = {
    {17, "  "},   {13, "  "},   {35, "  "},   {31.3, "  "}, {27.6, "  "},  {65.5, "  "},  {61.5, "  "}, {57.5, "  "},
    {53.5, "  "}, {49.5, "  "}, {45.5, "  "}, {100, "  "},  {96, "  "},    {92, "  "},    {88, "  "},   {84, "  "},
    {80, "  "},   {76, "  "},   {245.5, "  "}, {241.5, "  "}, {237.5, "  "}, {233.5, "  "}, {109.5, "  "}, {119.5, "  "},
    {130, "  "},  {140, "  "},  {215, "  "},  {224.4, "  "}, {256, "  "}};

// ---------------------------------------------------------------- the current frame

constexpr FrameStep kCurrentHead[] = {
    // Titles.
    Font("Arial", 11, true), Label(40, 6.5, "OBJETOS POSTAIS"),
    Font("Arial", 8, true), Label(2, 21.1, "Pagamento"),
    Font("Arial", 10, true), Label(40, 11.5, "Doro Quillaros "),
    // Payment and date.
    Box(4, 4, 0.1, 2, 26), Box(4, 4, 0.1, 22, 26), Box(4, 4, 0.1, 45, 26), Box(4, 4, 0.1, 80, 26),
    Box(26, 4, 0.1, 115, 26),
    Font("Arial", 8, true),
    Label(8, 26, "a Pronto"), Label(28, 26, "Pré-Ativo"), Label(51, 26, "Crédito"),
    Label(85.5, 26, "JPP Credenciado"), Label(112.6, 17.5, "Data da Requisição"),
    Label(115.6, 21, "Ano - Mês - Dia"), Slot(kDate, 119, 26.2),
};

constexpr FrameStep kCurrentMiddle[] = {
    // Copy and version labels.
    Slot(kCopyLabel, 150, 183), Bold(false), Slot(kVersionLabel, 5, 183),
    // Stamps.
    Picture(kCobrado, 198.5, 141.5), Picture(kEuro, 212.5, 140),
    // Charges labels.
    Fore(0), Font("Arial", 7, false), Label(195, 114.5, "Observações"), Label(193.5, 151.5, "Por"),
    Font("Arial", 9, false),
};

constexpr FrameStep kCurrentDocument[] = {
    Label(190, 159, "Doc. Nº"), Box(28, 5, 0.1, 228, 158), Label(190, 167, "Nº de  Páginas"),
    Label(190, 175, "Página Nº"), Box(28, 5, 0.1, 228, 166), Box(28, 5, 0.1, 228, 174),
    Box(28, 5, 0.1, 228, 182), Label(190, 183, "Pedido / Compromisso"),
};

constexpr FrameStep kCurrentTail[] = {
    Picture(kEcAceitante, 186.5, 20),
    // The rules of the product-line grid.
    Fill(0), Font("Times New Roman", 7, true),
    Box(255, 0, 0.1, 10, 47), Box(255, 0, 0.1, 10, 53), Box(255, 0, 0.1, 10, 59), Box(255, 0, 0.1, 10, 65),
    Box(255, 0, 0.1, 10, 71), Box(255, 0, 0.1, 10, 77), Box(255, 0, 0.1, 10, 83), Box(255, 0, 0.1, 10, 89),
    Box(255, 0, 0.1, 10, 95), Box(255, 0, 0.1, 10, 101), Box(255, 0, 0.1, 10, 107), Box(255, 0, 0.1, 10, 113),
    // Side bar and column headings A to P.
    Picture(kProcComp, 0, 126.5),
    Column(0, 0), Column(1, 15.6), Column(2, 26), Column(3, 49.5), Column(4, 71.7), Column(5, 83.9),
    Column(6, 96.1), Column(7, 108.3), Column(8, 120.5), Column(9, 148.7), Column(10, 170.2), Column(11, 183.2),
    Column(12, 195.5), Column(13, 218.5), Column(14, 230.5), Column(15, 242.5),
};

constexpr BlankCell kCurrentLastRow[] = {
    {10.6, "  "}, {41.8, "  "}, {47.8, "  "}, {60, "  "}, {201.5, "  "}, {77.5, ""},  {90, ""},
    {102, "  "},  {114, ""},    {176.5, ""},  {188.5, ""}, {224, ""},    {236.6, ""}, {248.2, ""}};

std::vector<FrameStep> Joined(std::initializer_list<std::span<const FrameStep>> parts) {
    std::vector<FrameStep> s;
    for (std::span<const FrameStep> part : parts) s.insert(s.end(), part.begin(), part.end());
    return s;
}

}  // namespace

const std::vector<FrameStep>& OlderFrameSteps() {
    static const std::vector<FrameStep> rows = DetailRows();
    static const std::vector<FrameStep> steps =
        Joined({kOpening, kOlderHead, kChargesAndSender, kOlderMiddle, kAmountCells, kOlderDocument,
                kAcceptingOffice, kOlderRequisition, rows, kOlderColumns});
    return steps;
}

const std::vector<FrameStep>& CurrentFrameSteps() {
    static const std::vector<FrameStep> steps = Joined({kOpening, kCurrentHead, kChargesAndSender, kCurrentMiddle,
                                                        kAmountCells, kCurrentDocument, kAcceptingOffice, kCurrentTail});
    return steps;
}

std::span<const BlankCell> OlderLastRowCells() { return kOlderLastRow; }
std::span<const BlankCell> CurrentLastRowCells() { return kCurrentLastRow; }

}  // namespace oq::printing
