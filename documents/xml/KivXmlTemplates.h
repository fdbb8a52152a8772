#pragma once
// The template registry: the nodes of the parsed content and schedule
// templates, by id and by name. Written only while the templates are loaded
// and freed (start-up and shut-down, before and after every worker); read by
// any number of threads in between. The application object owns one and
// installs it for its lifetime (CKivXmlTemplatesInstall); tests make and
// install their own.
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>
#include <QHash>
#include <QString>
#include "platform/KivScopedInstall.h"

class CKivXmlNode;

class CKivXmlTemplateRegistry {
public:
    CKivXmlTemplateRegistry() = default;
    // Frees every template node that is still registered.
    ~CKivXmlTemplateRegistry();
    CKivXmlTemplateRegistry(const CKivXmlTemplateRegistry&) = delete;
    CKivXmlTemplateRegistry& operator=(const CKivXmlTemplateRegistry&) = delete;

    CKivXmlNode* Find(int id) const;
    // The first element whose "T" attribute is value, or the first text
    // node whose text is value, among the nodes of that name in template
    // order; -1 when none.
    int FindTemplateNode(const QString& name, const QString& value) const;
    // Ids of the template nodes of a name, in creation order.
    const std::vector<int>& IdsByName(const QString& name) const;
    std::size_t NodeCount() const { return m_templateNodesById.size(); }

    // Used by the node tree only. Register takes ownership and enters the
    // node by id and at the end of its name's list; null (the node is then
    // freed) when it is null or its id is taken.
    CKivXmlNode* Register(std::unique_ptr<CKivXmlNode> node);
    void RemoveName(const QString& name, int id);
    bool Erase(int id);
    void ClearNames();

private:
    int ScanTemplateNode(const QString& name, const QString& value) const;
    bool Matches(int id, const QString& value) const;

    std::unordered_map<int, std::unique_ptr<CKivXmlNode>> m_templateNodesById;
    QHash<QString, std::vector<int>> m_templateNodesByName;
    void ForgetFound();

    // Answers of FindTemplateNode by name and value; emptied on every change.
    mutable QHash<std::pair<QString, QString>, int> m_found;
    mutable std::mutex m_foundMutex;
};

using CKivXmlTemplatesInstall = KivScopedInstall<CKivXmlTemplateRegistry>;

// The installed registry, else a process-wide empty one.
CKivXmlTemplateRegistry& KivXmlTemplates();

// FindTemplateNode of the installed registry.
int FindTemplateNode(const QString& name, const QString& value);
