// Cloth: particles in the cloth's own frame moved by position-based dynamics (Verlet integration, the
// fabric's edges as distance constraints), then held by the motion constraints and pushed out of the
// separation and collision spheres and capsules. Stepped with its scene.
#include <algorithm>
#include <cmath>
#include <map>

#include "Platform/PhysicsKit/BulletKit.h"

namespace
{
// A distance constraint between particles a and b. The bending flag selects which of the cloth's
// two stiffness values applies in the step.
struct ClothEdge
{
    uint32_t a, b;
    float rest;
    bool bending;
};

class BulletClothFabric final : public KitClothFabric
{
public:
    void release() override { delete this; }
    uint32_t getNbParticles() const override { return particleCount; }

    uint32_t particleCount = 0;
    // Three indices per triangle, in the order of the descriptor, so triangle t starts at 3 * t.
    std::vector<uint16_t> triangles;
    std::vector<ClothEdge> edges;
    KitVec3 gravityDirection{0.0f, -1.0f, 0.0f};
};

btVector3 Bt(const KitVec3& v) { return ToBullet(v); }

// Moves p out of the sphere (or into it for a motion constraint).
void KeepOutside(btVector3& p, const btVector3& centre, btScalar radius)
{
    const btVector3 offset = p - centre;
    const btScalar length2 = offset.length2();
    // A point at the very centre has no direction to be pushed in and is left where it is.
    if (length2 >= radius * radius || length2 < 1e-12f)
        return;
    // Moves the point along its own radius onto the surface: at distance 1 from the centre of a
    // sphere of radius 2, its offset is doubled.
    p = centre + offset * (radius / btSqrt(length2));
}

void KeepInside(btVector3& p, const btVector3& centre, btScalar radius)
{
    // A radius of zero or less pins the particle to the centre; handled first, it also keeps the
    // square below from giving a negative radius a meaning.
    if (radius <= 0.0f)
    {
        p = centre;
        return;
    }
    const btVector3 offset = p - centre;
    const btScalar length2 = offset.length2();
    if (length2 <= radius * radius)
        return;
    p = centre + offset * (radius / btSqrt(length2));
}

class BulletCloth final : public KitCloth
{
public:
    // The array has to hold as many particles as the fabric. The previous positions start as a
    // copy of the current ones, so the cloth begins at rest; this relies on m_Current being
    // declared before m_Previous.
    BulletCloth(const KitTransform& pose, BulletClothFabric& fabric, const KitClothParticle* particles)
        : m_Fabric(fabric), m_Pose(pose), m_Target(pose), m_Current(particles, particles + fabric.particleCount), m_Previous(m_Current)
    {
    }
    ~BulletCloth() override = default;
    void release() override
    {
        if (m_Scene != nullptr)
            m_Scene->removeActor(*this, false);
        delete this;
    }
    int32_t getType() const override { return kKitActorCloth; }
    KitScene* getScene() const override { return m_Scene; }
    void setGravityDisabled(bool disabled) override { m_GravityDisabled = disabled; }
    bool getGravityDisabled() const override { return m_GravityDisabled; }

    KitClothFabric* getFabric() const override { return &m_Fabric; }
    uint32_t getNbParticles() const override { return static_cast<uint32_t>(m_Current.size()); }
    // Hands out the cloth's own storage, so writes take effect directly. Changing a position here
    // without changing the previous one also gives the particle velocity, since that is the
    // difference of the two.
    KitClothParticle* lockParticleData() override { return m_Current.data(); }
    void unlockParticleData() override {}
    // Either array may be null and then keeps its contents; one that is given needs an entry for
    // each particle.
    void setParticles(const KitClothParticle* current, const KitClothParticle* previous) override
    {
        if (current != nullptr)
            std::copy(current, current + m_Current.size(), m_Current.begin());
        if (previous != nullptr)
            std::copy(previous, previous + m_Previous.size(), m_Previous.begin());
    }
    // The next Step goes to this pose in one go, and free particles keep their place in the world
    // while the frame moves.
    void setTargetPose(const KitTransform& pose) override { m_Target = pose; }
    // With pose and target equal, the next Step sees no motion of the frame. The particles are
    // carried along with the cloth and gain no velocity from the jump.
    void setGlobalPose(const KitTransform& pose) override { m_Pose = m_Target = pose; }
    KitTransform getGlobalPose() const override { return m_Pose; }
    // Equal positions mean zero velocity, so this stops the particles without moving them.
    void clearInterpolation() override { m_Previous = m_Current; }
    // Takes one sphere per particle, in the cloth's own frame; null removes the constraints.
    void setMotionConstraints(const KitClothSphere* constraints) override
    {
        m_Motion.clear();
        if (constraints != nullptr)
            m_Motion.assign(constraints, constraints + m_Current.size());
    }
    bool getMotionConstraints(KitClothSphere* constraints) const override
    {
        if (m_Motion.empty())
            return false;
        std::copy(m_Motion.begin(), m_Motion.end(), constraints);
        return true;
    }
    uint32_t getNbMotionConstraints() const override { return static_cast<uint32_t>(m_Motion.size()); }
    void setSeparationConstraints(const KitClothSphere* constraints) override
    {
        m_Separation.clear();
        if (constraints != nullptr)
            m_Separation.assign(constraints, constraints + m_Current.size());
    }
    uint32_t getNbSeparationConstraints() const override { return static_cast<uint32_t>(m_Separation.size()); }
    void setCollisionSpheres(const KitClothSphere* spheres, uint32_t count) override { m_Spheres.assign(spheres, spheres + count); }
    // The numbers are indices into the collision spheres. They are not checked here, so capsules
    // may be added before their spheres are set; Step passes over those out of range.
    void addCollisionCapsule(uint32_t first, uint32_t second) override { m_Capsules.emplace_back(first, second); }
    uint32_t getNbCollisionSpheres() const override { return static_cast<uint32_t>(m_Spheres.size()); }
    uint32_t getNbCollisionCapsules() const override { return static_cast<uint32_t>(m_Capsules.size()); }
    KitBounds getWorldBounds(float inflation) const override
    {
        btVector3 low(SIMD_INFINITY, SIMD_INFINITY, SIMD_INFINITY), high = -low;
        const btTransform pose = ToBullet(m_Pose);
        for (const KitClothParticle& particle : m_Current)
        {
            const btVector3 p = pose * Bt(particle.pos);
            low.setMin(p);
            high.setMax(p);
        }
        // Without particles the limits would still be infinite, so the box shrinks to the cloth's
        // origin.
        if (m_Current.empty())
            low = high = pose.getOrigin();
        const btVector3 centre = (low + high) * 0.5f;
        // The inflation is a factor on the half extent, not a margin: 1 gives the tight box and 2
        // one twice as wide.
        const btVector3 extent = (high - low) * 0.5f * inflation;
        return KitBounds{FromBullet(centre - extent), FromBullet(centre + extent)};
    }
    void setStretchConfig(float bending, float stretching) override
    {
        m_Bending = bending;
        m_Stretching = stretching;
    }
    void setTetherConfig(float stiffness, float) override { m_Tether = stiffness; }
    void setDampingCoefficient(const KitVec3& damping) override { m_Damping = damping; }
    void setInertiaScale(float scale) override { m_InertiaScale = scale; }
    void setFrictionCoefficient(float friction) override { m_Friction = friction; }
    void setCollisionMassScale(float scale) override { m_CollisionMassScale = scale; }
    void setSweptContact(bool enabled) override { m_Swept = enabled; }
    void setVirtualParticles(uint32_t triangleCount, const uint32_t*, const KitVec3*, uint32_t) override { m_VirtualParticles = triangleCount; }
    void setSolverFrequency(float frequency) override { m_Frequency = std::max(frequency, 1.0f); }
    void setSleepLinearVelocity(float threshold) override { m_SleepVelocity = threshold; }
    float getStretchStiffness() const override { return m_Stretching; }
    float getTetherStiffness() const override { return m_Tether; }
    float getSolverFrequency() const override { return m_Frequency; }
    uint32_t getNbVirtualParticles() const override { return m_VirtualParticles; }

    void Attach(BulletScene* scene) { m_Scene = scene; }
    void Step(float dt, const KitVec3& gravity);

private:
    // The fabric is borrowed, not owned, so it has to outlive the cloths made from it.
    BulletClothFabric& m_Fabric;
    BulletScene* m_Scene = nullptr;
    KitTransform m_Pose;
    KitTransform m_Target;
    std::vector<KitClothParticle> m_Current;
    // Positions one step back, in the same frame as m_Current. No velocity is stored anywhere
    // else, so both arrays have to change together whenever the frame does.
    std::vector<KitClothParticle> m_Previous;
    std::vector<KitClothSphere> m_Motion;
    std::vector<KitClothSphere> m_Separation;
    std::vector<KitClothSphere> m_Spheres;
    std::vector<std::pair<uint32_t, uint32_t>> m_Capsules;
    bool m_GravityDisabled = false;
    float m_Bending = 0.0f;
    float m_Stretching = 1.0f;
    float m_Tether = 0.0f;
    KitVec3 m_Damping{0.0f, 0.0f, 0.0f};
    float m_InertiaScale = 1.0f;
    float m_Friction = 0.0f;
    float m_CollisionMassScale = 0.0f;
    bool m_Swept = false;
    uint32_t m_VirtualParticles = 0;
    float m_Frequency = 300.0f;
    float m_SleepVelocity = 0.0f;
};

// Works in a fixed order: carry the particles into the new frame, integrate, then alternate
// between edge corrections and position limits. Since the limits come last in each pass, free
// particles end the step within them as far as those do not conflict.
void BulletCloth::Step(float dt, const KitVec3& gravity)
{
    // The cloth moves with its target pose; free particles stay put in the world meanwhile, fixed ones
    // (no inverse mass) are carried along in the cloth's own frame.
    const btTransform toNew = ToBullet(m_Target).inverse() * ToBullet(m_Pose);
    for (size_t i = 0; i < m_Current.size(); ++i)
    {
        if (m_Current[i].invWeight <= 0.0f)
            continue;
        // If the target lies 1 further along x, a free particle's local x drops by 1. Current and
        // previous positions get the same transform, so its velocity in the world is unchanged.
        m_Current[i].pos = FromBullet(toNew * Bt(m_Current[i].pos));
        m_Previous[i].pos = FromBullet(toNew * Bt(m_Previous[i].pos));
    }
    m_Pose = m_Target;
    // The transpose of a rotation is its inverse, so this turns world gravity into the cloth's
    // frame.
    const btVector3 localGravity = m_GravityDisabled ? btVector3(0, 0, 0) : ToBullet(m_Pose).getBasis().transpose() * Bt(gravity);
    // The share of velocity kept per step on each local axis: damping of 0.2 keeps 0.8. Clamping
    // prevents a value above 1 from reversing the motion.
    const btVector3 damping(1.0f - std::clamp(m_Damping.x, 0.0f, 1.0f), 1.0f - std::clamp(m_Damping.y, 0.0f, 1.0f),
                            1.0f - std::clamp(m_Damping.z, 0.0f, 1.0f));
    for (size_t i = 0; i < m_Current.size(); ++i)
    {
        if (m_Current[i].invWeight <= 0.0f)
            continue;
        const btVector3 p = Bt(m_Current[i].pos);
        // This is a displacement per step and not a speed, so it is added below without a factor
        // of dt, while gravity needs dt squared.
        const btVector3 velocity = (p - Bt(m_Previous[i].pos)) * damping;
        m_Previous[i].pos = m_Current[i].pos;
        m_Current[i].pos = FromBullet(p + velocity + localGravity * (dt * dt));
    }
    // At a frequency of 300, a step of 1/60 second makes 5 iterations; very short steps still get
    // one.
    const int iterations = std::max(1, static_cast<int>(std::lround(m_Frequency * dt)));
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        // Each edge works on positions already corrected by the edges before it. Stiffness applies
        // in every iteration, so more iterations also make the cloth stiffer.
        for (const ClothEdge& edge : m_Fabric.edges)
        {
            KitClothParticle& a = m_Current[edge.a];
            KitClothParticle& b = m_Current[edge.b];
            const float weight = a.invWeight + b.invWeight;
            // Two fixed particles cannot be moved, and their summed weight of zero would be
            // divided by below.
            if (weight <= 0.0f)
                continue;
            const btVector3 offset = Bt(b.pos) - Bt(a.pos);
            const btScalar length = offset.length();
            if (length < 1e-9f)
                continue;
            const float stiffness = edge.bending ? m_Bending : m_Stretching;
            // An edge of rest length 1 stretched to 1.2 at stiffness 1 gives a correction of 0.2.
            // Equal weights move each end by 0.1; with one end fixed, the other moves the full
            // 0.2.
            const btVector3 correction = offset * ((length - edge.rest) / length * stiffness);
            a.pos = FromBullet(Bt(a.pos) + correction * (a.invWeight / weight));
            b.pos = FromBullet(Bt(b.pos) - correction * (b.invWeight / weight));
        }
        for (size_t i = 0; i < m_Current.size(); ++i)
        {
            btVector3 p = Bt(m_Current[i].pos);
            if (i < m_Motion.size())
                KeepInside(p, Bt(m_Motion[i].pos), m_Motion[i].radius);
            if (i < m_Separation.size())
                KeepOutside(p, Bt(m_Separation[i].pos), m_Separation[i].radius);
            for (const KitClothSphere& sphere : m_Spheres)
                KeepOutside(p, Bt(sphere.pos), sphere.radius);
            for (const auto& [first, second] : m_Capsules)
            {
                if (first >= m_Spheres.size() || second >= m_Spheres.size())
                    continue;
                const btVector3 a = Bt(m_Spheres[first].pos), b = Bt(m_Spheres[second].pos);
                const btVector3 axis = b - a;
                // The nearest point on the axis, as a fraction from the first sphere to the
                // second; coinciding centres give 0. The radius is interpolated with it, so radii
                // 1 and 3 give 2 halfway and the capsule may taper.
                const btScalar t = axis.length2() > 1e-12f ? std::clamp((p - a).dot(axis) / axis.length2(), 0.0f, 1.0f) : 0.0f;
                const btScalar radius = m_Spheres[first].radius + (m_Spheres[second].radius - m_Spheres[first].radius) * t;
                KeepOutside(p, a + axis * t, radius);
            }
            // Fixed particles keep the position given by the caller, even where a limit would move
            // them.
            if (m_Current[i].invWeight > 0.0f)
                m_Current[i].pos = FromBullet(p);
        }
    }
}
} // namespace

void KitStepCloth(KitActor& cloth, float dt, const KitVec3& gravity) { static_cast<BulletCloth&>(cloth).Step(dt, gravity); }

void BulletScene::AddCloth(KitActor& cloth)
{
    // The scene keeps a plain pointer, and the back pointer set next lets release take the cloth
    // out of the list before it is deleted.
    m_Actors.push_back(&cloth);
    static_cast<BulletCloth&>(cloth).Attach(this);
}

KitClothFabric* BulletPhysics::createClothFabric(const KitClothMeshDesc& desc, const KitVec3& gravityDirection, bool)
{
    // A triangle record needs at least 6 bytes for its three 16-bit indices, which can address no
    // more than 65536 points.
    if (desc.points == nullptr || desc.pointCount == 0 || desc.pointStride < 16 || desc.triangles == nullptr || desc.triangleCount == 0 ||
        desc.triangleStride < 6 || desc.pointCount > 65536)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "ClothFabricCreate: the cloth mesh descriptor is not valid");
        return nullptr;
    }
    auto* fabric = new BulletClothFabric();
    fabric->particleCount = desc.pointCount;
    fabric->gravityDirection = gravityDirection;
    auto point = [&](uint32_t i) {
        // The offset is computed as size_t, so that stride times index does not wrap in 32 bits.
        const float* p = reinterpret_cast<const float*>(static_cast<const uint8_t*>(desc.points) + static_cast<size_t>(desc.pointStride) * i);
        return btVector3(p[0], p[1], p[2]);
    };
    // Lists the triangles on each edge. The key has the smaller index first, so triangles 0, 1, 2
    // and 2, 1, 3 meet under (1, 2) although they run along the edge in opposite directions.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edgeTriangles;
    for (uint32_t t = 0; t < desc.triangleCount; ++t)
    {
        const auto* record = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(desc.triangles) + static_cast<size_t>(desc.triangleStride) * t);
        if (record[0] >= desc.pointCount || record[1] >= desc.pointCount || record[2] >= desc.pointCount)
        {
            // The half-built fabric has no other owner yet, so it is deleted before the failure is
            // returned.
            delete fabric;
            KIT_ERROR(kKitErrorInvalidParameter, "ClothFabricCreate: a triangle index is out of range");
            return nullptr;
        }
        for (int k = 0; k < 3; ++k)
        {
            fabric->triangles.push_back(record[k]);
            const uint32_t a = record[k], b = record[(k + 1) % 3];
            edgeTriangles[{std::min(a, b), std::max(a, b)}].push_back(t);
        }
    }
    // Each edge appears once in the map, however many triangles share it, so it is not corrected
    // twice per iteration. The rest length is the distance in the given mesh.
    for (const auto& [edge, triangles] : edgeTriangles)
        fabric->edges.push_back(ClothEdge{edge.first, edge.second, (point(edge.first) - point(edge.second)).length(), false});
    // Bending: the far corners of two triangles that share an edge.
    for (const auto& [edge, triangles] : edgeTriangles)
    {
        // A border edge has just one triangle, and an edge shared by three or more has no single
        // opposite pair, so neither gets a bending constraint.
        if (triangles.size() != 2)
            continue;
        uint32_t far[2];
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k)
            {
                // Picks the corner that is not on the shared edge. For triangles 0, 1, 2 and 2, 1,
                // 3 these are 0 and 3, and holding their distance resists folding along (1, 2).
                const uint32_t v = fabric->triangles[triangles[static_cast<size_t>(i)] * 3 + static_cast<uint32_t>(k)];
                if (v != edge.first && v != edge.second)
                    far[i] = v;
            }
        fabric->edges.push_back(ClothEdge{far[0], far[1], (point(far[0]) - point(far[1])).length(), true});
    }
    return fabric;
}

KitCloth* BulletPhysics::createCloth(const KitTransform& pose, KitClothFabric& fabric, const KitClothParticle* particles)
{
    // The particle array must match the fabric's particle count, since its length cannot be
    // checked here. The new cloth belongs to no scene until it is added to one.
    if (particles == nullptr || !KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createCloth: the particles or pose are not valid");
        return nullptr;
    }
    return new BulletCloth(pose, static_cast<BulletClothFabric&>(fabric), particles);
}
