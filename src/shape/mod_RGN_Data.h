// The walker frame catalogue: the eighty frames of the two figures and the window sizes.
#pragma once

#include "platform/form.h"

namespace mod_RGN_Data {

// Fills records 0 to 79 of the frame store, in ascending order.
void LoadFrames();

// One filler per record: LoadFrame00 fills record 0, ..., LoadFrame79 record 79.
void LoadFrame00();
void LoadFrame01();
void LoadFrame02();
void LoadFrame03();
void LoadFrame04();
void LoadFrame05();
void LoadFrame06();
void LoadFrame07();
void LoadFrame08();
void LoadFrame09();
void LoadFrame10();
void LoadFrame11();
void LoadFrame12();
void LoadFrame13();
void LoadFrame14();
void LoadFrame15();
void LoadFrame16();
void LoadFrame17();
void LoadFrame18();
void LoadFrame19();
void LoadFrame20();
void LoadFrame21();
void LoadFrame22();
void LoadFrame23();
void LoadFrame24();
void LoadFrame25();
void LoadFrame26();
void LoadFrame27();
void LoadFrame28();
void LoadFrame29();
void LoadFrame30();
void LoadFrame31();
void LoadFrame32();
void LoadFrame33();
void LoadFrame34();
void LoadFrame35();
void LoadFrame36();
void LoadFrame37();
void LoadFrame38();
void LoadFrame39();
void LoadFrame40();
void LoadFrame41();
void LoadFrame42();
void LoadFrame43();
void LoadFrame44();
void LoadFrame45();
void LoadFrame46();
void LoadFrame47();
void LoadFrame48();
void LoadFrame49();
void LoadFrame50();
void LoadFrame51();
void LoadFrame52();
void LoadFrame53();
void LoadFrame54();
void LoadFrame55();
void LoadFrame56();
void LoadFrame57();
void LoadFrame58();
void LoadFrame59();
void LoadFrame60();
void LoadFrame61();
void LoadFrame62();
void LoadFrame63();
void LoadFrame64();
void LoadFrame65();
void LoadFrame66();
void LoadFrame67();
void LoadFrame68();
void LoadFrame69();
void LoadFrame70();
void LoadFrame71();
void LoadFrame72();
void LoadFrame73();
void LoadFrame74();
void LoadFrame75();
void LoadFrame76();
void LoadFrame77();
void LoadFrame78();
void LoadFrame79();

// Figure A's window: Height 480 twips, then Width 480. Figure B's: 375 and 375.
void SizeFigureA(tk::Form& form);
void SizeFigureB(tk::Form& form);

}  // namespace mod_RGN_Data
