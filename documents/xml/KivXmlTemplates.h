#pragma once
// The template registry: the nodes of the parsed content and schedule
// templates, by id and by name. Written only while the templates are loaded
// and freed (start-up and shut-down, before and after every worker); read by
// any number of threads in between.
#include <map>
#include <memory>
#include <vector>
#include <QString>

class CKivXmlNode;

class CKivXmlTemplateRegistry {
public:
    // The newest registry becomes the current one (KivXmlTemplates()).
    CKivXmlTemplateRegistry();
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

    // Used by the node tree only.
    CKivXmlNode* Register(std::unique_ptr<CKivXmlNode> node);
    void AddName(const QString& name, int id);
    void RemoveName(const QString& name, int id);
    bool Erase(int id);
    void ClearNames() { m_templateNodesByName.clear(); }

private:
    std::map<int, std::unique_ptr<CKivXmlNode>> m_templateNodesById;
    std::map<QString, std::vector<int>> m_templateNodesByName;
};

// The current registry: the most recently made one while it lives, else a
// process-wide empty default.
CKivXmlTemplateRegistry& KivXmlTemplates();

// FindTemplateNode of the current registry.
int FindTemplateNode(const QString& name, const QString& value);
