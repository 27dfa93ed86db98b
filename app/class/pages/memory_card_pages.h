// The memory-card pages: the menu, the list of saved cards, the turned full-screen card
// view, the edit list, the add and edit forms, the template page and the delete list. The
// page manager asks memoryCardPageFactory for each of their page ids.
#pragma once

#include <memory>
#include <string_view>

#include "class/arranger.h"

namespace velora::pages {

std::unique_ptr<Page> newAMemoryCard(PageContext& context);
std::unique_ptr<Page> newMemoryCard(PageContext& context);
std::unique_ptr<Page> newMemoryCardDetail(PageContext& context);
std::unique_ptr<Page> newMemoryCardEditView(PageContext& context);
std::unique_ptr<Page> newMemoryCardAdd(PageContext& context);
std::unique_ptr<Page> newMemoryCardCards(PageContext& context);
std::unique_ptr<Page> newMemoryCardEditEdit(PageContext& context);
std::unique_ptr<Page> newMemoryCardDelete(PageContext& context);

// The factory of a memory-card page id; an empty function for any other id.
PageFactory memoryCardPageFactory(std::string_view pageId);

}  // namespace velora::pages
