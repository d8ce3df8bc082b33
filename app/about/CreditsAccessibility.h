#pragma once

// Makes the about dialog's credits scroller known to assistive technology as static text
// holding the credits (their lines that have words, one to a line), whatever part of them
// is scrolling past. Once per application; later calls do nothing.
void InstallCreditsAccessibility();
