/*
 * Builds the main window E: its eighteen menu buttons, three frames, picture, label and rich-text
 * panes, then sets their captions, pictures, fonts, scroll bars and stacking order, and connects
 * the event procedures last. Every pane is made through MakePane, which also records it in panes_,
 * so a single loop can hide them all. The two curtain panels are not built up front: FC1 and FC2
 * create each on first use, and UnloadCurtains destroys both.
 */
#include "main_window/form_e.h"

#include <cstdio>

#include <QIcon>
#include <QPixmap>

#include "main_window/events.h"
#include "platform/speech.h"
#include "platform/wave.h"

#ifdef LUMERAN_HAVE_PICTURES
// Registers the compiled-in picture resources, which the ":/pictures/" paths below read from; when
// built without them it does nothing.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }
#else
static void InitPictureResources() {}
#endif

namespace lumeran {

namespace {

// Loads a picture by its file name under the resource prefix, so "icon16.png" is read from
// ":/pictures/icon16.png".
QPixmap Picture(const char* name) { return QPixmap(QString(":/pictures/") + name); }

// The captions as stored: the first nine in the two-byte VNI scheme.
const char* const kCaptions[18] = {
    "BA\xD8I \xD1O\xCF" "C",                          // reading lessons
    "T\xD6\xD8 V\xD6\xCFNG CU\xDB" "A BA\xCFN",       // your vocabulary
    "VA\xCAN PHA\xCFM",                               // language structure
    "LUYE\xC4N NGHE",                                 // listening practice
    "PHA\xC2N T\xCD" "CH CA\xC2U",                    // sentence analysis
    "LUYE\xC4N VIE\xC1T",                             // writing practice
    "LUYE\xC4N NO\xD9I",                              // speaking practice
    "CA\xD8I \xD1" "A\xCBT",                          // settings
    "H\xD6\xD4\xD9NG DA\xC3N CA\xD9" "CH HO\xCF" "C", // how to study
    "ACTICLES",
    "CONDITIONAL",
    "TENSE",
    "PREPOSITION && INDIOMS",
    "PRELIMINARY TEST A",
    "PRELIMINARY TEST B",
    "TOEFL TEST",
    "TOEFL VOCABULARY",
    "B VOCABULARY",
};

}  // namespace

// Creates a pane, appends it to panes_ and returns a reference to the created object itself, not
// to the vector slot. Each pane starts with its own name as text, at 0, 0 and 6000 by 4000, until
// it is placed.
RichTextBox& FormE::MakePane(const char* name, RichTextBox::Engine engine) {
  panes_.push_back(RichTextBox::Create(*this, name, engine));
  RichTextBox& p = *panes_.back();
  p.SetText(name);  // the design text is the pane's own name
  p.Move(0, 0, 6000, 4000);
  return p;
}

// The panes are bound here through MakePane, which pushes into panes_. Members initialise in
// declaration order, not in the order written here, so panes_ must be declared before every pane
// reference to exist in time.
FormE::FormE(platform::SpeechControl& speech, platform::WaveDevice& wave)
    : platform::Form("E"),
      but1(*this, "but1"), but2(*this, "but2"), but3(*this, "but3"), but4(*this, "but4"), but5(*this, "but5"),
      but6(*this, "but6"), but7(*this, "but7"), but8(*this, "but8"), but9(*this, "but9"), but10(*this, "but10"),
      but11(*this, "but11"), but12(*this, "but12"), but13(*this, "but13"), but14(*this, "but14"),
      but15(*this, "but15"), but16(*this, "but16"), but17(*this, "but17"), but18(*this, "but18"),
      Frame1(*this, "Frame1"), Frame2(*this, "Frame2"), Frame3(*this, "Frame3"),
      Im1(*this, "Im1"), L1(*this, "L1"), waitkd("waitkd"), sss(speech), MM(wave),
      R1(MakePane("R1")), R2(MakePane("R2")), Rchon(MakePane("Rchon")), RVP1(MakePane("RVP1")),
      RVP2(MakePane("RVP2")), RN1(MakePane("RN1")), RN2(MakePane("RN2")), Rxep(MakePane("Rxep")),
      Rviet(MakePane("Rviet")), RDT(MakePane("RDT")), RABCD(MakePane("RABCD")), Rsai(MakePane("Rsai")),
      RHD(MakePane("RHD")), RHDBT(MakePane("RHDBT")), RTD(MakePane("RTD", RichTextBox::Engine::kLines)),
      RDOS(MakePane("RDOS")), RAmthanh(MakePane("RAmthanh")), Rcachhoc(MakePane("Rcachhoc")),
      Rnen(MakePane("Rnen")), Rnen2(MakePane("Rnen2")), Rnen3(MakePane("Rnen3")) {
  InitPictureResources();
  SetCaption("LUMERAN 2.4");
  SetFontName("MS Sans Serif");
  SetFontSize(8.25);
  SetIcon([] {
    QIcon icon;
    for (const char* n : {"icon16.png", "icon32.png", "icon48.png"}) icon.addPixmap(Picture(n));
    return icon;
  }());
  SetCursorImage(Picture("cursor.png"), 6, 0);

  // Menu buttons: design font, captions, tab order by number, the picture
  // stores the skin and the hover animation take their faces from.
  for (int n = 1; n <= 18; ++n) {
    CommandButton& b = But(n);
    b.SetCaption(kCaptions[n - 1]);
    b.SetCaptionIsVni(true);
    b.SetFontName("VNI-Centur");
    b.SetFontSize(8.25);
    b.SetFontBold(true);
    b.SetTabIndex(n - 1);
    b.SetVisible(false);
  }
  char name[16];
  // The files anim01.png to anim13.png go to buttons 1 to 13. The fourteenth file goes to but18,
  // and buttons 14 to 17 take the left and right faces instead.
  for (int k = 1; k <= 13; ++k) {
    std::snprintf(name, sizeof name, "anim%02d.png", k);
    But(k).SetDownPicture(Picture(name));
  }
  but18.SetDownPicture(Picture("anim14.png"));
  but16.SetDownPicture(Picture("face1_left.png"));
  but17.SetDownPicture(Picture("face1_right.png"));
  but14.SetDownPicture(Picture("face2_left.png"));
  but15.SetDownPicture(Picture("face2_right.png"));

  Frame1.SetCaption("Frame1");
  Frame1.SetBackColor(static_cast<platform::Color>(0x80000014));
  Frame2.SetCaption("Frame2");
  Frame2.SetBackColor(0xC0E0FF);
  Frame3.SetCaption("Frame3");
  Frame3.SetBackColor(0xFFFFC0);
  Im1.SetPictureFile(":/pictures/background.jpg");
  Im1.SetVisible(true);
  L1.SetVisible(true);
  L1.SetCaption("");

  // Panes: scroll bars where texts may run long, red backdrops without
  // borders, and the two panes whose own editing the program relies on.
  for (RichTextBox* p : {&R1, &R2, &Rchon, &RVP1, &RVP2, &RN1, &RN2, &RTD, &Rcachhoc, &RDT, &RABCD, &Rsai, &Rxep,
                         &RAmthanh})
    p->SetScrollBars(2);
  for (RichTextBox* p : {&Rnen, &Rnen2, &Rnen3}) {
    p->SetBorderStyle(0);
    p->SetBackColor(255);
  }
  // These are the only two panes given an edit of their own here: Backspace in RDT and Space in
  // Rxep.
  RDT.SetEdits(platform::kEditBackspace);
  Rxep.SetEdits(platform::kEditSpace);
  for (RichTextBox* p : {&R1, &R2, &RVP1, &RVP2, &Rchon, &Rcachhoc}) p->SetFontSize(12);
  // panes_ holds every pane that MakePane made, so all of them start hidden.
  for (auto& p : panes_) p->SetVisible(false);

  SetStackingOrder({&RTD, &RHD, &Rnen, &RVP2, &RHDBT, &Rnen2, &Rxep, &RDT, &Rsai, &Rviet, &RN2, &RABCD, &Rcachhoc,
                    &RDOS, &Rnen3, &RN1, &RAmthanh, &Rchon, &RVP1, &R2, &Frame3, &Frame2, &R1, &but18, &but9,
                    &Frame1, &but17, &but16, &but15, &but14, &but13, &but12, &but11, &but10, &but8, &but7, &but6,
                    &but5, &but4, &but3, &but2, &but1, &L1, &Im1});
  // Comes last, so every pane and button the handlers are attached to already exists and is set
  // up.
  ConnectEvents(*this);
}

FormE::~FormE() = default;

// Returns the menu button with the given 1-based number. n must lie in 1 to 18, since the array is
// indexed by n - 1 without a check.
CommandButton& FormE::But(int n) {
  CommandButton* all[18] = {&but1,  &but2,  &but3,  &but4,  &but5,  &but6,  &but7,  &but8,  &but9,
                            &but10, &but11, &but12, &but13, &but14, &but15, &but16, &but17, &but18};
  return *all[n - 1];
}

platform::CurtainPanel& FormE::FC1() {
  // Created on the first call. After UnloadCurtains the next call makes a new panel, which is why
  // the back colour is set here and not once in the constructor.
  if (!fc1_) {
    fc1_ = std::make_unique<platform::CurtainPanel>(*this, "FC1");
    fc1_->SetBackColor(0x400000);
  }
  return *fc1_;
}

platform::CurtainPanel& FormE::FC2() {
  if (!fc2_) {
    fc2_ = std::make_unique<platform::CurtainPanel>(*this, "FC2");
    fc2_->SetBackColor(0x400000);
  }
  return *fc2_;
}

// Destroys both curtain panels. Any reference taken earlier from FC1 or FC2 is then no longer
// valid, and the next call to either one creates its panel anew.
void FormE::UnloadCurtains() {
  fc1_.reset();
  fc2_.reset();
}

}  // namespace lumeran
