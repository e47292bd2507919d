/*
 * Constructs a geometry block whose bind-pose and skin arrays take the caller's label while its
 * indices use kMemVertexData, and duplicates a block member by member for holders that need their
 * own copy.
 */
#include "Runtime/Mesh/SharedMeshData.h"

SharedMeshData::SharedMeshData(MemoryLabel label)
    : ThreadSharedObject(label), m_IndexBuffer(kMemVertexData), m_BindPose(label), m_Skin(label), m_CachedSkin2(label),
      m_CachedSkin1(label)
{
}

SharedMeshData::SharedMeshData(MemoryLabel label, const SharedMeshData& source)
    : ThreadSharedObject(label), m_VertexData(source.m_VertexData, source.m_VertexData.GetCurrentChannels()),
      m_IndexBuffer(source.m_IndexBuffer), m_BindPose(source.m_BindPose), m_Skin(source.m_Skin),
      m_CachedSkin2(source.m_CachedSkin2), m_CachedSkin1(source.m_CachedSkin1)
{
}

SharedMeshData::~SharedMeshData() = default;
