#include "ui/TemporaryWorkFolder.h"

#include "archive/WorkFolder.h"

namespace korvelin::ui {

TemporaryWorkFolder::TemporaryWorkFolder() = default;

TemporaryWorkFolder::TemporaryWorkFolder(std::filesystem::path parent)
    : m_parent(std::move(parent))
{
}

TemporaryWorkFolder::~TemporaryWorkFolder() = default;

void TemporaryWorkFolder::prepare()
{
    if (m_folder == nullptr)
        m_folder = m_parent ? std::make_unique<WorkFolder>(*m_parent) : std::make_unique<WorkFolder>();
    empty();
}

void TemporaryWorkFolder::empty()
{
    if (folder() == nullptr)
        return;
    // A file that cannot be deleted is overwritten by the next load or goes
    // with the folder.
    (void)m_folder->removeLevelShots();
    (void)m_folder->removeScripts();
    (void)m_folder->removeMaps();
}

const WorkFolder* TemporaryWorkFolder::folder() const
{
    return m_folder != nullptr && m_folder->isValid() ? m_folder.get() : nullptr;
}

} // namespace korvelin::ui
