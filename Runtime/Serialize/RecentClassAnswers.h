#pragma once
#include <cstdint>

// The answers to a per-class question (its awake bucket, whether it may be produced) for the two
// classes last asked about. The loops of a load walk long runs of one class, or of two classes in turn
// (a scene stores each game object beside its transform): the question is then asked once per class
// rather than once per object. Class ID -1 is never remembered.
template<class Answer>
class RecentClassAnswers
{
public:
    template<class Ask>
    Answer Get(int32_t classID, Ask&& ask)
    {
        if (classID == m_ClassIDs[0])
            return m_Answers[0];
        // Two classes in turn both stay where they are.
        if (classID == m_ClassIDs[1])
            return m_Answers[1];
        const Answer answer = ask(classID);
        if (classID != -1)
        {
            m_ClassIDs[1] = m_ClassIDs[0];
            m_Answers[1] = m_Answers[0];
            m_ClassIDs[0] = classID;
            m_Answers[0] = answer;
        }
        return answer;
    }

private:
    int32_t m_ClassIDs[2] = {-1, -1}; // the later remembered first
    Answer m_Answers[2] = {};
};
