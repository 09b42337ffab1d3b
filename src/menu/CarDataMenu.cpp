/*
 * Registers the objects and positions of one showcase car with the reflection builder, so they can
 * be set by name.
 */
#include "menu/CarDataMenu.hpp"

namespace carspa {

// The names repeat the members' exact spelling, "TargePos" included; correcting the string alone
// would change the name the field is known by.
void CarDataMenu::reflect(RecordBuilder<CarDataMenu>& r) {
    r.Field("Car", &CarDataMenu::Car)
        .Field("TireB", &CarDataMenu::TireB)
        .Field("TireF", &CarDataMenu::TireF)
        .Field("Character", &CarDataMenu::Character)
        .Field("startPos", &CarDataMenu::startPos)
        .Field("TargePos", &CarDataMenu::TargePos)
        .Field("Bubble", &CarDataMenu::Bubble)
        .Field("BubbleStart", &CarDataMenu::BubbleStart)
        .Field("BubbleTarget", &CarDataMenu::BubbleTarget)
        .Field("EyeClosed", &CarDataMenu::EyeClosed);
}

}  // namespace carspa
