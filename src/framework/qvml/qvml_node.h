#pragma once

#include "framework/qvml/qvml_exception.h"

#include <absl/container/inlined_vector.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QVMLChildIndex;
class QVMLNode;
using QVMLNodePtr = std::shared_ptr<QVMLNode>;
using QVMLNodeList = std::vector<QVMLNodePtr>;
/// The same children as a QVMLNodeList, held in place up to the few keys that most styles have.
using QVMLNodeSnapshot = absl::InlinedVector<QVMLNodePtr, 8>;

/// One line of a QVML document with the lines nested under it. A tree is used by one thread at a time, reads
/// included: a search of a node with many children may build their index.
class QVMLNode : public std::enable_shared_from_this<QVMLNode> {
public:
    QVMLNode();
    QVMLNode(const QVMLNode&) = delete;
    QVMLNode& operator=(const QVMLNode&) = delete;
    virtual ~QVMLNode();

    /// A node that is not unique, like the line "tag".
    static QVMLNodePtr create(std::string tag = {});
    /// A unique node, like the line "tag: value".
    static QVMLNodePtr createKey(std::string tag, std::string value = {});

    /// Empty for a list item.
    const std::string& tag() const { return m_tag; }
    /// With its quotes and escapes still in it.
    const std::string& rawValue() const { return m_value; }
    /// "file:line"; empty for a node made in memory.
    const std::string& source() const { return m_source; }
    /// A unique node is a key: it replaces, and is replaced by, a sibling of the same tag.
    bool isUnique() const { return m_unique; }
    /// A null node ("~") keeps its place but is hidden from children(), hasChildren() and the searches.
    bool isNull() const { return m_null; }
    bool hasValue() const { return !m_value.empty(); }

    void setTag(std::string tag);
    void setValue(std::string rawValue) { m_value = std::move(rawValue); }
    void setSource(std::string source) { m_source = std::move(source); }
    void setUnique(bool unique) { m_unique = unique; }
    void setNull(bool null) { m_null = null; }

    /// T is std::string (unquoted and unescaped; never fails), int, bool, float, double, Point, PointF, Size, Rect
    /// or Color. A value that does not convert raises QVMLException.
    template<class T = std::string>
    T value() const;

    /// The value of the child with this tag, or the fallback when there is no such child.
    template<class T = std::string>
    T valueAt(std::string_view tag, std::type_identity_t<T> fallback) const
    {
        const QVMLNodePtr child = findChild(tag);
        return child ? child->value<T>() : fallback;
    }

    /// Counts null children too.
    size_t size() const { return m_children.size(); }
    bool hasChildren() const;
    /// A copy, so the node may be changed while it is walked.
    QVMLNodeList children() const;
    /// What children() gives, for a walk that callbacks may change the node under.
    QVMLNodeSnapshot childrenSnapshot() const;
    /// The node's own list, null children included.
    const QVMLNodeList& allChildren() const { return m_children; }
    /// The first child with this tag, or null.
    QVMLNodePtr findChild(std::string_view tag) const;
    /// Raises QVMLException where findChild gives null.
    QVMLNodePtr requireChild(std::string_view tag) const;
    /// The child that adding this node would replace, null or not: the first of its tag where either of the two is
    /// unique. Null when the node would be appended.
    QVMLNodePtr findReplaced(const QVMLNode& added) const;

    /// Appends the node itself, unless a child has its tag and one of the two is unique: then it takes that child's
    /// place. When both have children it also takes over the old child's value and flags, and the old children go
    /// in front of its own.
    void addChild(const QVMLNodePtr& child);
    /// Appends a list item.
    void appendValue(std::string rawValue);
    /// Removes that very node, if it is a child.
    void removeChild(const QVMLNodePtr& child);
    void clearChildren();

    /// Adds clones of the other node's children and takes its tag and source; the value and the flags stay.
    void merge(const QVMLNodePtr& other);
    /// As `merge`, but this node holds the other node's children themselves where adding them changes none of them,
    /// so both must stay as they are from then on: for a node that is never changed once made, into nodes whose
    /// children are only replaced, never edited in place.
    void mergeShared(const QVMLNodePtr& other);
    QVMLNodePtr clone() const;
    /// As `clone`, but the copy holds this node's children themselves where adding them changes none of them, and
    /// clones only those for which `copies` (child) holds: for a node that is never changed once made, copied into a
    /// node whose children are replaced but never edited in place, but for those that `copies` picks.
    template<class Copies>
    QVMLNodePtr cloneSharing(Copies&& copies) const
    {
        QVMLNodePtr copy = create(m_tag);
        copy->m_value = m_value;
        copy->m_source = m_source;
        copy->m_unique = m_unique;
        copy->m_null = m_null;
        copy->m_children.reserve(m_children.size());
        for (const QVMLNodePtr& child : m_children) {
            if (copies(*child))
                copy->addChild(child->clone());
            else
                copy->addSharedChild(child);
        }
        return copy;
    }

    /// The node and its subtree as text, without a final line feed.
    virtual std::string emit() const;

    QVMLNodePtr asQVMLNode() { return shared_from_this(); }

private:
    static constexpr size_t notFound = static_cast<size_t>(-1);

    size_t findReplacedPosition(const QVMLNode& added) const;
    void inheritFrom(const QVMLNode& replaced);
    /// Adds the child itself, or a clone of it where the addition would change it.
    void addSharedChild(const QVMLNodePtr& child);
    /// `addChild` of a child whose replaced position, as `findReplacedPosition` gives it, is known.
    void addChildAt(size_t place, const QVMLNodePtr& child);
    void appendChild(QVMLNodePtr child);
    void eraseChildAt(size_t position);
    /// The index of the children, built once there are enough of them; null for a node with few children.
    const QVMLChildIndex* index() const;
    /// The index as it stands, without building one; null when there is none or it went stale.
    QVMLChildIndex* currentIndex() const;

    QVMLNodeList m_children;
    /// Kept in step with m_children by every change made here; rebuilt when a listed child was renamed.
    mutable std::unique_ptr<QVMLChildIndex> m_index;
    std::string m_tag;
    std::string m_value;
    std::string m_source;
    bool m_unique = false;
    bool m_null = false;
    /// Whether some parent's index has listed this node, so that renaming it must make indexes look again.
    bool m_listed = false;
};
